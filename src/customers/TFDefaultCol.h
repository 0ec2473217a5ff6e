#pragma once
// "设置默认排序列": the two columns that order the query window's list by default, each up or
// down, kept in defaultsort.ini ([SORT1] and [SORT2]: FIELDHZ the title, FIELDNAME the field,
// SORTTYPE 0 up, 1 down). Opened only from the query window, which names the fields.
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;
class TFSearchPerson;

class TFDefaultCol : public QDialog {
    Q_OBJECT
public:
    explicit TFDefaultCol(TFSearchPerson* owner);

    static QString fileName() { return QStringLiteral("defaultsort.ini"); }
    static QString noneText() { return QStringLiteral("无"); }

    // The opener's list: "无", then every column title in grid order, in both boxes.
    void setTitles(const QStringList& titles);
    // Selects what the file holds; a title no longer listed selects nothing.
    void DOGetIni();

public slots:
    void BB_saveClick();

private:
    QString filePath() const;

    TFSearchPerson* m_owner;
    QComboBox* CB_Sort1;
    QComboBox* CB_Sort2;
    QRadioButton* RBSORT1_up;
    QRadioButton* RBSORT1_down;
    QRadioButton* RBSORT2_up;
    QRadioButton* RBSORT2_down;
    QPushButton* BB_save;
    QPushButton* BB_exit;
};
