#pragma once
// The web addresses the customer form opens from stored values: the QQ and Wangwang chat pages
// of an account, the customer's home page, and a user-defined field that holds a web address.
// Only http and https addresses come out; a stored value is only ever a part of one (its account
// URL-encoded) or, for the home page and the fields, an address that the system browser opens.
#include <QString>

class CustomerLinks {
public:
    // The QQ messenger's chat page for the number, naming this program as the site.
    static QString qqChat(const QString& qq);
    // The Wangwang web chat page for the account.
    static QString wangwangChat(const QString& account);
    // The home page as stored, with "http://" before an address that names no scheme. Empty when
    // the result is no http or https address (a "file:" or "javascript:" value).
    static QString homePage(const QString& stored);
    // A user-defined field that is a web address: it begins with "http://" or "https://" (letter
    // case ignored). Empty otherwise.
    static QString fieldAddress(const QString& text);
    // An http or https address with a host.
    static bool isWebAddress(const QString& address);
};
