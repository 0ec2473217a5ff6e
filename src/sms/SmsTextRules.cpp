/*
 * Words the refusal and the question about long texts, and joins a template to typed text.
 */
#include "sms/SmsTextRules.h"

#include "phonelink/SmsPdu.h"

QString SmsTextRules::emptyTextRefusal() { return QStringLiteral("不能发送消息。\n\r\n\r必须填写短信内容。"); }

QString SmsTextRules::partsQuestion(const QString& text)
{
    // Sizes are UTF-16 units, so most emoji count twice; exactly 70 passes unasked.
    if (HasWideChars(text))
        return text.size() > 70 ? QStringLiteral("中文短信内容超过70字将分批发送，继续吗？") : QString();
    return text.size() > 160 ? QStringLiteral("英文短信内容超过160字将分批发送，继续吗？") : QString();
}

QString SmsTextRules::withTemplate(const QString& typed, const QString& chosen)
{
    return typed.size() > 14 ? chosen : typed + chosen;
}
