// SPDX-License-Identifier: MIT
#include "classicfonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#ifdef TARNEK_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <QFile>
#include <QXmlStreamReader>

#include <functional>
#include <future>
#include <memory>
#include <system_error>
#endif

namespace ClassicFonts {

#ifdef TARNEK_FONTCONFIG
namespace {

// The generic family that Qt adds for a style hint when it asks fontconfig
// for a family it lacks.
const char *genericFamily(QFont::StyleHint hint)
{
    switch (hint) {
    case QFont::SansSerif: return "sans-serif";
    case QFont::Serif: return "serif";
    case QFont::TypeWriter:
    case QFont::Monospace: return "monospace";
    case QFont::Cursive: return "cursive";
    case QFont::Fantasy: return "fantasy";
    default: return nullptr;
    }
}

// The families of a pattern of the family after fontconfig's substitutions,
// in order.
QStringList substitutedFamilies(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    QStringList families;
    FcChar8 *name = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        families.append(QString::fromUtf8(reinterpret_cast<const char *>(name)));
    FcPatternDestroy(pattern);
    return families;
}

// What the family stands for by fontconfig's aliases: the first family of
// its pattern after the substitutions (an alias's target that replaces the
// family or is preferred to it) where Qt has that one, else the first family
// that an alias accepts in its place (put after it), which Qt has: the
// families every pattern gets (the generic ones) are no alias of the family.
// The family itself where neither is.
QString substituted(const QString &family, const std::function<bool(const QString &)> &has)
{
    const QStringList families = substitutedFamilies(family);
    if (families.isEmpty() || has(families.first()))
        return families.value(0, family);
    static const QStringList everyones = substitutedFamilies(QStringLiteral("Tarnek: no such family"));
    for (const QString &f : families)
        if (f.compare(family, Qt::CaseInsensitive) != 0 && !everyones.contains(f, Qt::CaseInsensitive)
            && has(f))
            return f;
    return family;
}

// The family of the font fontconfig matches to the family, as Qt asks for it.
QString matched(const QString &family, QFont::StyleHint hint, QFont::Style style)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_SLANT, style == QFont::StyleItalic    ? FC_SLANT_ITALIC
                                           : style == QFont::StyleOblique ? FC_SLANT_OBLIQUE
                                                                          : FC_SLANT_ROMAN);
    if (const char *generic = genericFamily(hint))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    QString name;
    FcChar8 *found = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch)
        name = QString::fromUtf8(reinterpret_cast<const char *>(found));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return name;
}

// One match a family, hint and style, for all the window's fonts.
QString matchKey(const QString &family, QFont::StyleHint hint, QFont::Style style)
{
    return family + QLatin1Char('/') + QString::number(hint) + QLatin1Char('/') + QString::number(style);
}

struct Expected
{
    QString family;
    QFont::StyleHint styleHint = QFont::AnyStyle;
};

// The font families that a stored window description asks for, one for each
// control that sets its font's family, in the style hint the form gives a
// fixed-pitch font (ClassicForm::applyFonts).
QList<Expected> expectedFamilies(const QString &description)
{
    QFile file(description);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QList<Expected> found;
    QList<Expected> open; // one for each <widget> being read
    QString property;
    QStringList elements;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            elements.append(name.toString());
            if (name == QLatin1String("widget"))
                open.append(Expected());
            else if (name == QLatin1String("property"))
                property = xml.attributes().value(QLatin1String("name")).toString();
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()
                   && elements.size() >= 2) {
            const QString &element = elements.last();
            if (property == QLatin1String("font") && element == QLatin1String("family"))
                open.last().family = xml.text().toString();
            else if (property == QLatin1String("fontFixedPitch") && element == QLatin1String("bool")
                     && xml.text() == QLatin1String("true"))
                open.last().styleHint = QFont::Monospace;
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("widget") && !open.isEmpty()) {
                const Expected e = open.takeLast();
                if (!e.family.isEmpty()
                    && std::none_of(found.begin(), found.end(), [&e](const Expected &f) {
                           return f.family == e.family && f.styleHint == e.styleHint;
                       }))
                    found.append(e);
            } else if (xml.name() == QLatin1String("property")) {
                property.clear();
            }
            elements.removeLast();
        }
    }
    return found;
}

// Whether the platform theme that Qt is to load may ask for a font while the
// application object is made, before the window exists: qt6ct's does (its
// constructor makes a QFont, for which Qt loads fontconfig there and then).
// Loaded on two threads at once, fontconfig is loaded twice (its
// configuration is set by compare and swap, the slower copy thrown away),
// which cost the main thread 60 ms with 2,689 fonts. Qt's own themes and the
// GTK and portal ones do not (measured: fontconfig's files are read once, on
// the loading thread; docs/PERFORMANCE.md); KDE's and LXQt's read their font
// settings in their constructors as qt6ct's does.
bool themeMayAskForFonts()
{
    const QByteArray theme = qgetenv("QT_QPA_PLATFORMTHEME").split(':').value(0).trimmed();
    if (!theme.isEmpty())
        return theme != "gtk3" && theme != "xdgdesktopportal" && theme != "flatpak"
               && theme != "snap" && theme != "generic";
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP").toUpper();
    return qEnvironmentVariableIsSet("KDE_FULL_SESSION") || desktop.contains("KDE")
           || desktop.contains("LXQT");
}

// fontconfig loaded, then the matches made ahead, by key: Qt reads its font
// list from fontconfig while the matches are made.
std::future<void> g_loaded;
std::future<QHash<QString, QString>> g_ahead;

} // namespace
#endif

void loadAhead(const QString &description)
{
#ifdef TARNEK_FONTCONFIG
    // Where the platform theme may load fontconfig while the application
    // object is made, it is loaded here first, before the platform starts;
    // only the matches are then made on the thread.
    const bool loadHere = themeMayAskForFonts();
    if (loadHere)
        FcInit();
    auto loaded = std::make_shared<std::promise<void>>();
    try {
        g_ahead = std::async(std::launch::async, [description, loaded, loadHere] {
            if (!loadHere)
                FcInit();
            loaded->set_value();
            QHash<QString, QString> found;
            for (const Expected &e : expectedFamilies(description))
                found.insert(matchKey(e.family, e.styleHint, QFont::StyleNormal),
                             matched(e.family, e.styleHint, QFont::StyleNormal));
            return found;
        });
    } catch (const std::system_error &) {
        // No thread to be had: installedFamilies() loads what it needs.
        return;
    }
    g_loaded = loaded->get_future();
#else
    Q_UNUSED(description);
#endif
}

QStringList installedFamilies(const QFont &font, bool *own)
{
    const QStringList families = font.families().isEmpty() ? QStringList(font.family())
                                                           : font.families();
#ifdef TARNEK_FONTCONFIG
    // Qt's font list, read once: the window's fonts are chosen together.
    // Loading fontconfig twice at once would load it twice.
    if (g_loaded.valid())
        g_loaded.get();
    static const QSet<QString> installed = [] {
        QSet<QString> names;
        for (const QString &family : QFontDatabase::families())
            names.insert(family.toCaseFolded());
        return names;
    }();
    static QHash<QString, QString> matches;
    if (g_ahead.valid())
        matches.insert(g_ahead.get());
    const auto has = [](const QString &family) { return installed.contains(family.toCaseFolded()); };
    for (qsizetype i = 0; i < families.size(); ++i) {
        QString family = families.at(i);
        if (!has(family)) {
            family = substituted(family, has);
            if (!has(family))
                continue;
        }
        *own = true;
        return QStringList(family) + families.mid(i + 1);
    }
    const QString key = matchKey(families.first(), font.styleHint(), font.style());
    auto found = matches.constFind(key);
    if (found == matches.constEnd())
        found = matches.insert(key, matched(families.first(), font.styleHint(), font.style()));
    *own = false;
    return has(*found) ? QStringList(*found) : families;
#else
    const QString resolved = QFontInfo(font).family();
    *own = std::any_of(families.begin(), families.end(), [&](const QString &family) {
        return resolved.compare(family, Qt::CaseInsensitive) == 0;
    });
    return families;
#endif
}

} // namespace ClassicFonts
