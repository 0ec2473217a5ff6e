/*
 * Represents an empty date by the minimum of the edit's range, so emptiness is an ordinary date
 * value and passes through the same dateChanged signal as a real date.
 */
#include "calendar/OptionalDateEdit.h"

#include "platform/LocaleFormats.h"

#include <QKeyEvent>
#include <QLineEdit>

// The day before the range stands for "no date"; the edit shows its special text (a blank) there.
QDate OptionalDateEdit::noDate() { return QDate(1899, 12, 31); }

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(LocaleFormats::shortDateFormat());
    setDateRange(noDate(), QDate(2100, 12, 31));
    // Qt shows this text at the minimum date, which is why the range must start at noDate(). It is
    // a blank because an empty string would switch the feature off.
    setSpecialValueText(QStringLiteral(" "));
    connect(this, &QDateEdit::dateChanged, this, &OptionalDateEdit::changed);
}

bool OptionalDateEdit::isEmpty() const { return date() == noDate(); }

void OptionalDateEdit::clear() { setDate(noDate()); }

void OptionalDateEdit::setDateOrEmpty(const QDate& value)
{
    if (!value.isValid() || value <= noDate() || value > maximumDate())
        clear();
    else
        setDate(value);
}

QDate OptionalDateEdit::dateOrNull() const { return isEmpty() ? QDate() : date(); }

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    const bool erase = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    // An empty edit is tested separately, as its blank need not be selected. Handled keys skip the
    // base class, which would edit only the text.
    if (erase && (isEmpty() || lineEdit()->selectedText() == lineEdit()->text())) {
        clear();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
