#include "platform/namesurface.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <cstring>

// The GUI application started here lives until the process ends, and the
// system's font configuration library keeps caches it never frees: leak
// checks of sanitizer builds are told so, for that library only.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The font is embedded in the library as a Qt resource; a static library
// registers it on first use.
static void RegisterNameFontResource()
{
    Q_INIT_RESOURCE(namefont);
}

namespace {

constexpr const char* FontResource = ":/trelliq/fonts/DejaVuSans.ttf";
constexpr const char* ShippedFamily = "DejaVu Sans";
// The embedded copy is registered under a family name of its own, so that
// a font of the same name installed on the machine is never used instead.
constexpr const char* OwnFamily = "TrelliqName";
static_assert(sizeof("DejaVu Sans") == sizeof("TrelliqName"), "renamed in place: same length");
constexpr int FontPixelSize = 12;

uint16_t BigWord(const QByteArray& b, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) << 8 | static_cast<uint8_t>(b[at + 1]));
}
uint32_t BigDword(const QByteArray& b, qsizetype at)
{
    return static_cast<uint32_t>(BigWord(b, at)) << 16 | BigWord(b, at + 2);
}

// Renames the family in the font's name table in place (family, full and
// typographic family names, one byte or two bytes a character). Offsets are
// checked against the data; a font laid out otherwise is left alone.
void RenameFamily(QByteArray& font)
{
    const qsizetype size = font.size();
    if (size < 12) return;
    const uint16_t tables = BigWord(font, 4);
    qsizetype nameTable = -1;
    for (uint16_t i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * static_cast<qsizetype>(i);
        if (record + 16 > size) return;
        if (std::memcmp(font.constData() + record, "name", 4) == 0) {
            nameTable = BigDword(font, record + 8);
            break;
        }
    }
    if (nameTable < 0 || nameTable + 6 > size) return;
    const uint16_t count = BigWord(font, nameTable + 2);
    const qsizetype strings = nameTable + BigWord(font, nameTable + 4);
    const qsizetype length = static_cast<qsizetype>(std::strlen(ShippedFamily));
    for (uint16_t i = 0; i < count; ++i) {
        const qsizetype record = nameTable + 6 + 12 * static_cast<qsizetype>(i);
        if (record + 12 > size) return;
        const uint16_t nameId = BigWord(font, record + 6);
        if (nameId != 1 && nameId != 4 && nameId != 16) continue;
        const qsizetype bytes = BigWord(font, record + 8);
        const qsizetype at = strings + BigWord(font, record + 10);
        if (at + bytes > size) continue;
        const qsizetype step = bytes == 2 * length ? 2 : bytes == length ? 1 : 0;
        if (step == 0) continue;
        bool same = true;
        for (qsizetype k = 0; k < length && same; ++k) {
            same = font[at + k * step + step - 1] == ShippedFamily[k] && (step == 1 || font[at + k * step] == 0);
        }
        if (!same) continue;
        for (qsizetype k = 0; k < length; ++k) font[at + k * step + step - 1] = OwnFamily[k];
    }
}

// The process's GUI application: the running one, or one started here on
// the offscreen platform (kept until the process ends). None when the
// process runs a non-GUI core application, which cannot draw text.
bool HaveGuiApplication()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    if (QCoreApplication::instance()) return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Drawing names needs no runtime folder; without one Qt would warn
    // about it on standard error in every command-line run.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/trelliq-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(runtime));
        QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    static int argc = 1;
    static char name[] = "trelliq";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return application != nullptr;
}

struct NameFont {
    bool usable = false;
    QFont font;
};

const NameFont& TheNameFont()
{
    static const NameFont nameFont = [] {
        NameFont result;
        if (!HaveGuiApplication()) return result;
        RegisterNameFontResource();
        QFile file(FontResource);
        if (!file.open(QIODevice::ReadOnly)) return result;
        QByteArray data = file.readAll();
        RenameFamily(data);
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id < 0) return result;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) return result;
        QFont font(families.first());
        font.setPixelSize(FontPixelSize);
        // No antialiasing, fixed hinting and no glyphs borrowed from other
        // fonts: the same pixels on every machine.
        font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoFontMerging));
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setKerning(false);
        result.font = font;
        result.usable = true;
        return result;
    }();
    return nameFont;
}

// Windows characters (code page 1252) to Unicode.
QString FromWindowsText(const char* text)
{
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    QString result;
    if (!text) return result;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        result += *p >= 0x80 && *p < 0xA0 ? QChar(high[*p - 0x80]) : QChar(static_cast<char16_t>(*p));
    }
    return result;
}

}  // namespace

NameRaster RasterizeName(const char* name)
{
    NameRaster raster;
    raster.pixels.fill(NameRasterBackground);
    const NameFont& nameFont = TheNameFont();
    if (!nameFont.usable) return raster;

    const QRgb background = qRgb(255, 255, 255);
    QImage surface(NameRasterWidth, NameRasterHeight, QImage::Format_RGB32);
    surface.fill(background);
    {
        QPainter painter(&surface);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(nameFont.font);
        painter.setPen(QColor(0, 0, 0));
        const QFontMetrics metrics(nameFont.font);
        // The text cell's top at NameTextTop: the pen stands on the baseline.
        painter.drawText(0, NameTextTop + metrics.ascent(), FromWindowsText(name));
    }
    for (int y = 0; y < NameRasterHeight; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
        for (int x = 0; x < NameRasterWidth; ++x) {
            raster.pixels[static_cast<size_t>(y) * NameRasterWidth + x] =
                (line[x] & 0xFFFFFF) == (background & 0xFFFFFF) ? NameRasterBackground : NameRasterInk;
        }
    }
    raster.drawn = true;
    return raster;
}

int NameTextWidth(const char* name)
{
    const NameFont& nameFont = TheNameFont();
    if (!nameFont.usable) return -1;
    return QFontMetrics(nameFont.font).horizontalAdvance(FromWindowsText(name));
}

bool NameFitsWidth(const char* name)
{
    const int width = NameTextWidth(name);
    return width >= 0 && width <= NameRasterWidth;
}
