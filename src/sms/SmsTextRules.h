#pragma once
// The checks every composing form makes on an SMS text before it queues it, and how a template
// from the library joins the text already typed. No widgets.
#include <QString>

class SmsTextRules {
public:
    // "不能发送消息。…必须填写短信内容。"
    static QString emptyTextRefusal();
    // The question asked before a text that goes out in several parts (a text with a character
    // above code 127 and more than 70 characters, or one of codes up to 127 and more than 160);
    // empty when the text fits one message.
    static QString partsQuestion(const QString& text);
    // The text after a template was picked: a text of more than 14 characters is replaced, a
    // shorter one (a greeting) keeps its place in front of the template.
    static QString withTemplate(const QString& typed, const QString& chosen);
};
