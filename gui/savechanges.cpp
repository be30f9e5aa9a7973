/*
 * Builds a read-only dialog that lists a save change list's lines in a fixed-width, non-wrapping
 * text box sized to its content, with a Close button.
 */
#include "gui/savechanges.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int MinimumColumns = 60;   // characters the text shows without scrolling
constexpr int MaximumColumns = 110;
constexpr int VisibleLines = 18;

}  // namespace

SaveChangesWindow::SaveChangesWindow(const SaveChangeList& list, QWidget* parent)
    : QDialog(parent), changes_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("SaveChangesWindow"));
    setWindowTitle(QStringLiteral("Changes a Save Would Make"));

    QStringList lines;
    // Starts at the minimum, so a short list still gets a box 60 columns wide.
    int widest = MinimumColumns;
    for (const std::string& line : SaveChangeLines(list)) {
        lines.append(QString::fromLocal8Bit(line.c_str()));
        // Length in bytes, so multi-byte characters widen the box more than they show.
        widest = std::max(widest, static_cast<int>(line.size()));
    }
    changes_->setObjectName(QStringLiteral("changesText"));
    changes_->setReadOnly(true);
    changes_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Sizes and names line up in columns.
    changes_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    changes_->setPlainText(lines.join('\n'));
    const QFontMetrics metrics(changes_->font());
    // Two columns of margin, then the cap: a widest line of 40 characters gives 60+2=62 columns,
    // and one of 200 gives 110.
    const int columns = std::min(widest + 2, MaximumColumns);
    // Width is the width of 'M' times the columns. Height is one line more than the list, at most
    // 18 lines: 5 lines ask for 6, and 30 lines ask for 18 and scroll.
    changes_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * columns,
                             metrics.lineSpacing() * std::min<int>(static_cast<int>(lines.size()) + 1, VisibleLines));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(changes_);
    layout->addWidget(buttons);
    // The Close button takes the focus, so that Enter also closes.
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    buttons->button(QDialogButtonBox::Close)->setFocus();
}

QString SaveChangesWindow::text() const
{
    return changes_->toPlainText();
}
