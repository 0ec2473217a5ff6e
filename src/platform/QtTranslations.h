#pragma once
// Qt's own texts in Chinese: the buttons of its standard dialogs (确定, 取消), the context menu of
// edit fields and the like, from Qt's translation qtbase_zh_CN.qm where the system keeps Qt's
// translations. Without that file Qt's texts stay in English and nothing else changes.
class QTranslator;

class QtTranslations {
public:
    // Installs the translation on the application; null when it is not there.
    static QTranslator* installChinese();
};
