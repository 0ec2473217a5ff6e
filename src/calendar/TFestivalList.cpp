/*
 * Keeps three lists of festivals, by solar date, lunar date and weekday of a month, and finds the
 * name and colour for a day. The constructor fills them from the built-in tables through
 * addFestival, which keeps each key unique within its list. A look-up turns the date into a
 * four-digit key and searches the list from the front; the weekday look-up tries two keys. Setting
 * a list from texts replaces its whole content, built-in entries included.
 */
#include "calendar/TFestivalList.h"

namespace {
// The built-in tables, each entry its key, one separating character and the name.
const char16_t* const solarTable[] = {
    u"0101 新年元旦",
    u"0202 世界湿地日",
    u"0207 国际声援南非日",
    u"0210 国际气象节",
    u"0212 国际足球比赛日",
    u"0214 西方情人节",
    u"0301 国际海豹日",
    u"0303 全国爱耳日",
    u"0308 国际妇女节",
    u"0312 植树节 孙中山逝世纪念日 复活节",
    u"0314 国际警察日",
    u"0315 国际消费者权益日",
    u"0317 中国国医节 国际航海日",
    u"0321 世界儿歌日",
    u"0322 世界水日",
    u"0323 世界气象日",
    u"0324 世界防治结核病日",
    u"0325 全国中小学生安全教育日",
    u"0330 巴勒斯坦国土日",
    u"0401 愚人节 全国爱国卫生运动月(四月) 税收宣传月(四月)",
    u"0407 世界卫生日",
    u"0422 世界地球日",
    u"0423 世界图书和版权日",
    u"0424 亚非新闻工作者日",
    u"0501 国际劳动节",
    u"0504 中国五四青年节",
    u"0505 碘缺乏病防治日",
    u"0508 世界红十字日",
    u"0512 国际护士节",
    u"0515 国际家庭日",
    u"0517 世界电信日",
    u"0518 国际博物馆日",
    u"0520 全国学生营养日",
    u"0523 国际牛奶日",
    u"0531 世界无烟日",
    u"0601 国际儿童节",
    u"0605 世界环境日",
    u"0606 全国爱眼日",
    u"0617 防治荒漠化和干旱日",
    u"0623 国际奥林匹克日",
    u"0625 全国土地日",
    u"0626 国际反毒品日",
    u"0701 香港回归纪念 中国共产党建党日 世界建筑日",
    u"0702 国际体育记者日",
    u"0707 七七事变 中国人民抗日战争纪念日",
    u"0711 世界人口日",
    u"0730 非洲妇女日",
    u"0801 中国建军节",
    u"0808 中国男子节(爸爸节)",
    u"0815 日本正式宣布无条件投降日",
    u"0903 抗日战争胜利纪念日",
    u"0908 国际扫盲日 国际新闻工作者日",
    u"0909 毛泽东逝世纪念日",
    u"0910 教师节",
    u"0914 世界清洁地球日",
    u"0916 国际臭氧层保护日",
    u"0917 甲午海战(1894年)",
    u"0918 国耻日 九·一八事变纪念日",
    u"0920 国际爱牙日",
    u"0927 世界旅游日",
    u"0928 孔子诞辰",
    u"1001 国际音乐日",
    u"1002 国际和平与民主自由斗争日",
    u"1004 世界动物日",
    u"1008 世界视觉日",
    u"1009 世界邮政日 万国邮联日",
    u"1010 辛亥革命纪念日 世界精神卫生日",
    u"1013 世界保健日 国际教师节",
    u"1014 世界标准日",
    u"1015 国际盲人节(白手杖节)",
    u"1016 世界粮食日",
    u"1017 世界消除贫困日",
    u"1022 世界传统医药日",
    u"1024 联合国日 世界发展信息日",
    u"1031 世界勤俭日 万圣节",
    u"1107 十月社会主义革命纪念日",
    u"1108 中国记者日",
    u"1109 全国消防安全宣传教育日",
    u"1110 世界青年节",
    u"1111 国际科学与和平周(本日所属的一周) 光棍节",
    u"1112 孙中山诞辰纪念日",
    u"1114 世界糖尿病日",
    u"1117 国际大学生节 世界学生节",
    u"1121 世界问候日 世界电视日",
    u"1129 国际声援巴勒斯坦人民国际日",
    u"1201 世界艾滋病日",
    u"1203 世界残疾人日",
    u"1205 国际经济和社会发展志愿人员日",
    u"1208 国际儿童电视日",
    u"1209 世界足球日",
    u"1210 世界人权日",
    u"1212 西安事变纪念日",
    u"1213 南京大屠杀(1937年)纪念日！紧记血泪史！",
    u"1220 澳门回归纪念日",
    u"1221 国际篮球日",
    u"1224 平安夜",
    u"1225 圣诞节",
    u"1226 毛泽东诞辰纪念日",
    u"1229 国际生物多样性日",
};
// The entry 0100 is found only when the caller passes month 1 with day 0; the look-up does not
// work out the last day of the lunar year itself.
const char16_t* const lunarTable[] = {
    u"0100 除夕",
    u"0101 春节",
    u"0115 元宵节 中国情人节",
    u"0202 龙抬头节",
    u"0323 妈祖生辰 (天上圣母诞辰)",
    u"0505 端午节",
    u"0707 七夕中国情人节",
    u"0715 中元节",
    u"0815 中秋节",
    u"0909 重阳节",
    u"1208 腊八节",
    u"1223 灶君(祭灶)节",
    u"1224 小年",
};
// Two digits of month, one of week, one of weekday: 0520 is the second Sunday in May, 1144 the
// fourth Thursday in November, and 0150 the last Sunday in January.
const char16_t* const weekTable[] = {
    u"0110 黑人日",
    u"0150 世界麻风日",
    u"0520 国际母亲节",
    u"0530 全国助残日",
    u"0630 父亲节",
    u"0911 劳动节",
    u"0932 国际和平日",
    u"0940 国际聋人节 世界儿童日",
    u"0950 世界海事日",
    u"1011 国际住房日",
    u"1013 国际减轻自然灾害日(减灾日)",
    u"1144 感恩节",
};

// Builds a four-character key on the stack, so that a look-up per painted cell allocates nothing.
struct Key {
    // Holds no terminating zero, so it is read through view(), which gives the length. The view
    // points into this object and must not outlive it.
    char16_t text[4];
    QStringView view() const { return QStringView(text, 4); }
};
// Writes both numbers with two digits, so 3 and 8 give "0308". Outside 0 to 99 it answers false
// and leaves the key unset, so callers must not use it then.
bool makeKey(int first, int second, Key& key)
{
    if (first < 0 || first > 99 || second < 0 || second > 99)
        return false;
    key.text[0] = u'0' + first / 10;
    key.text[1] = u'0' + first % 10;
    key.text[2] = u'0' + second / 10;
    key.text[3] = u'0' + second % 10;
    return true;
}

// The table's length N is deduced from the array, so entries can be added without changing a
// count. The first four characters become the key, and the name starts at position 5, after the
// separator.
template <std::size_t N>
void load(TFestivalList& list, int kind, const char16_t* const (&table)[N], const QColor& color)
{
    for (const char16_t* entry : table) {
        const QString text = QString::fromUtf16(entry);
        list.addFestival(kind, text.left(4), text.mid(5), color);
    }
}
} // namespace

TFestivalList::TFestivalList()
{
    load(*this, Solar, solarTable, QColor(Qt::red));
    load(*this, Lunar, lunarTable, QColor(0x80, 0x00, 0x80));   // purple
    load(*this, Week, weekTable, QColor(0x00, 0x00, 0x80));     // navy
}

// The key is stored as given, while the name is trimmed. Look-ups ask for four digits, so a key
// needs that form to be found. A refused entry leaves the list unchanged.
bool TFestivalList::addFestival(int Index, const QString& fdate, const QString& fname, const QColor& fcolor)
{
    if (Index < Solar || Index > Week || fdate.isEmpty() || fname.trimmed().isEmpty())
        return false;
    QList<Entry>& list = m_lists[Index];
    // Removing the old entry first keeps keys unique, so the first hit in find() is the only one.
    // A replaced festival moves to the end of its list.
    list.removeIf([&](const Entry& e) { return e.key == fdate; });
    list.append({fdate, fname.trimmed(), fcolor});
    return true;
}

// Sets the colour on a miss as well, so the caller never keeps one from an earlier day.
QString TFestivalList::find(Kind kind, QStringView key, QColor& fcolor) const
{
    for (const Entry& e : m_lists[kind])
        if (e.key == key) {
            fcolor = e.color;
            return e.name;
        }
    fcolor = QColor();
    return {};
}

QString TFestivalList::GetSolarFtv(const QDate& TheDate, QColor& fcolor) const
{
    Key key;
    if (!TheDate.isValid() || !makeKey(TheDate.month(), TheDate.day(), key)) {
        fcolor = QColor();
        return {};
    }
    return find(Solar, key.view(), fcolor);
}

QString TFestivalList::GetLunarFtv(const THzDate& TheDate, QColor& fcolor) const
{
    Key key;
    // An all-zero date passes this test and gives the key "0000", which no built-in entry has. The
    // leap flag is not looked at.
    if (!makeKey(TheDate.Month, TheDate.Day, key)) {
        fcolor = QColor();
        return {};
    }
    return find(Lunar, key.view(), fcolor);
}

QString TFestivalList::GetWeekFtv(const QDate& TheDate, QColor& fcolor) const
{
    fcolor = QColor();
    if (!TheDate.isValid())
        return {};
    // Qt numbers Sunday as 7, which the remainder turns into the 0 used in the keys.
    const int weekday = TheDate.dayOfWeek() % 7;   // 0 Sunday
    const int day = TheDate.day();
    Key key;
    QString name;
    // Counted from the start of the month, then from its end; a hit from the end wins.
    if (makeKey(TheDate.month(), ((day - 1) / 7 + 1) * 10 + weekday, key))
        name = find(Week, key.view(), fcolor);
    // Needs its own colour, because find() resets the colour on a miss and would wipe that of the
    // first hit.
    QColor fromEnd;
    // The last seven days of a month get 5, the seven before them 6, up to 9 for day 1 of a 31-day
    // month. Sunday 26 January 2025 gives (31 - 26) / 7 + 5 = 5 and the key "0150".
    if (makeKey(TheDate.month(), ((TheDate.daysInMonth() - day) / 7 + 5) * 10 + weekday, key)) {
        const QString last = find(Week, key.view(), fromEnd);
        if (!last.isEmpty()) {
            name = last;
            fcolor = fromEnd;
        }
    }
    return name;
}

// Colours are left out, so a list read here and set again comes back in black.
QStringList TFestivalList::texts(Kind kind) const
{
    QStringList out;
    for (const Entry& e : m_lists[kind])
        out << e.key + u'=' + e.name;
    return out;
}

// Clears the list first, so an empty input leaves no festivals of this kind. When a key occurs
// twice, the later text wins.
void TFestivalList::setTexts(Kind kind, const QStringList& entries)
{
    m_lists[kind].clear();
    for (const QString& text : entries) {
        const qsizetype eq = text.indexOf(u'=');
        // A text without "=" or with nothing before it is skipped. Only the first "=" splits, so a
        // name may contain more of them.
        if (eq > 0)
            addFestival(kind, text.left(eq), text.mid(eq + 1), QColor(Qt::black));
    }
}
