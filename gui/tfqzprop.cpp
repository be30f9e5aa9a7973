/*
 * Binds the item properties window to ItemProperties. Each handler passes the user's change to
 * ItemProperties and then reads back what the controls must show; nothing is kept in the window.
 * The filling_ flag is set whenever the window writes its own controls, so the signals those
 * writes raise do not store anything. Icons are turned into pictures here, and ItemProperties gets
 * the same reader to test icon data with.
 */
#include "gui/tfqzprop.h"

#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QShortcut>

#include "app/itemproperties.h"
#include "gui/help/showhelp.h"
#include "ui_tfqzprop.h"

namespace {

// The working icon as a picture: a Windows icon file, read by the
// toolkit's icon reader (its largest image).
QPixmap IconPicture(const uint8_t* bytes, long size)
{
    // An empty picture stands for no icon: it is returned for null bytes, for a size of zero or
    // less, and when the data does not decode as an icon.
    QPixmap picture;
    if (bytes && size > 0) picture.loadFromData(bytes, static_cast<uint>(size), "ICO");
    return picture;
}

// A check box shows '&' as an accelerator mark unless doubled.
QString CheckBoxText(const std::string& text)
{
    // For example, "A&B" becomes "A&&B", which the box shows as "A&B".
    return FromWindowsText(text.c_str()).replace('&', "&&");
}

}  // namespace

TfQzProp::TfQzProp(ItemProperties& properties, QWidget* owner)
    : TlngForm(owner), properties_(properties), ui_(std::make_unique<Ui::TfQzProp>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    slotBoxes_ = {ui_->ckbxVPart1, ui_->ckbxVPart2, ui_->ckbxVPart3, ui_->ckbxVPart4};
    slotTypes_ = {ui_->lblVPartType1, ui_->lblVPartType2, ui_->lblVPartType3, ui_->lblVPartType4};
    slotLabels_ = {ui_->lblVPart1, ui_->lblVPart2, ui_->lblVPart3, ui_->lblVPart4};

    // What the window cannot show is what the icon display replaces.
    properties_.iconReader = [](const uint8_t* bytes, long size) { return !IconPicture(bytes, size).isNull(); };

    // The caption lambda in this constructor hands ItemProperties the same decoder that ShowIcon
    // uses, so both agree on what counts as readable icon data.
    connect(ui_->ebxName, &QLineEdit::textChanged, this, &TfQzProp::NameChanged);
    connect(ui_->btnChange, &QPushButton::clicked, this, &TfQzProp::ChangeClicked);
    connect(ui_->btnPassword, &QPushButton::clicked, this, &TfQzProp::PasswordClicked);
    connect(ui_->cbxDisk, &QComboBox::currentIndexChanged, this, &TfQzProp::DiskChanged);
    connect(ui_->ckbxOverride, &QCheckBox::clicked, this, &TfQzProp::OverrideClicked);
    for (int i = 0; i < ItemProperties::PrimarySlots; ++i) {
        connect(slotBoxes_[i], &QCheckBox::toggled, this, [this, i](bool checked) {
            // Box i shows slot i + 1, because ItemProperties counts slots from 1.
            if (!filling_) properties_.SetSlotChecked(i + 1, checked);
        });
    }
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfQzProp::OkClicked);
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(ui_->btnHelp, &QPushButton::clicked, this, &TfQzProp::HelpClicked);

    // The form sees these keys before the focused control does.
    for (const char key : {'L', 'D', 'V'}) {
        // Upper-case ASCII letters have the same values as Qt's key codes, so the letter itself
        // names the key.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(key)), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { CtrlAltKey(key); });
    }
    // Ctrl+Tab turns the page wherever the focus is, the buttons included,
    // as in any dialog with pages.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { TurnPage(1); });
    auto* previous = new QShortcut(this);
    // Shift+Tab comes as Backtab from most keyboards.
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    connect(previous, &QShortcut::activated, this, [this] { TurnPage(-1); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfQzProp::HelpClicked);
}

TfQzProp::~TfQzProp() = default;

void TfQzProp::showEvent(QShowEvent* event)
{
    TlngForm::showEvent(event);
    // Runs only on the first show; later shows, such as after a restore, keep what the user has
    // edited.
    if (activated_) return;
    activated_ = true;
    if (!properties_.Activate()) {
        // A missing visibility record: the program ends after its box.
        QMetaObject::invokeMethod(this, [this] { done(Cancel); }, Qt::QueuedConnection);
        return;
    }
    // Without the flag, NameChanged would send the item's own text back through EditName.
    filling_ = true;
    ui_->ebxName->setText(FromWindowsText(properties_.editText().c_str()));
    filling_ = false;
    ui_->lblOSName->setText(FromWindowsText(properties_.shownName().c_str()));
    ShowIcon();
    ui_->lblOSInfo->setText(FromWindowsText(properties_.osInfo().c_str()));
    ui_->lblVolName->setText(FromWindowsText(properties_.volumeName().c_str()));
    ui_->lblPartType->setText(FromWindowsText(properties_.partitionType().c_str()));
    ui_->lblDiskNum->setText(FromWindowsText(properties_.diskText().c_str()));
    ui_->lblPartitionNum->setText(FromWindowsText(properties_.partitionText().c_str()));
    ShowPageVisibility();
    ui_->pgcProperties->setCurrentWidget(ui_->tbsGeneral);

    filling_ = true;
    // Clearing and filling the list raises currentIndexChanged; with filling_ set, DiskChanged
    // does not call SelectDisk, and ShowDisk then shows the rows of entry 0.
    ui_->cbxDisk->clear();
    for (const std::string& entry : properties_.diskEntries()) ui_->cbxDisk->addItem(FromWindowsText(entry.c_str()));
    ui_->cbxDisk->setCurrentIndex(0);
    ui_->cbxDisk->setEnabled(properties_.diskComboEnabled());
    filling_ = false;
    ShowDisk();

    ui_->ebxName->setFocus();
    ui_->ebxName->selectAll();
}

void TfQzProp::NameChanged(const QString& text)
{
    if (filling_) return;
    QLineEdit* edit = ui_->ebxName;
    // ItemProperties decides which text is kept and where the caret goes. The field is rewritten
    // only when the kept text differs, so ordinary typing keeps its caret.
    const NameEditResult result = properties_.EditName(ToWindowsText(text), edit->cursorPosition());
    const QString kept = FromWindowsText(result.text.c_str());
    if (kept != text) {
        filling_ = true;
        edit->setText(kept);
        edit->setCursorPosition(result.caret);
        filling_ = false;
    }
    // The shown name follows every accepted edit.
    ui_->lblOSName->setText(FromWindowsText(properties_.shownName().c_str()));
}

void TfQzProp::ShowIcon()
{
    ui_->imgIcon->setPixmap(IconPicture(properties_.workingIcon(), properties_.workingIconSize()));
}

void TfQzProp::ShowPageVisibility()
{
    const int page = ui_->pgcProperties->indexOf(ui_->tbsVisPart);
    ui_->pgcProperties->setTabVisible(page, properties_.visiblePartitionsShown());
}

void TfQzProp::ShowDisk()
{
    filling_ = true;
    ui_->ckbxOverride->setChecked(properties_.overrideChecked());
    const auto rows = properties_.slotRows();
    // The three control arrays hold four entries each, so PrimarySlots must be no more than four.
    for (int i = 0; i < ItemProperties::PrimarySlots; ++i) {
        const VisibleSlot& row = rows[i];
        slotBoxes_[i]->setChecked(row.checked);
        slotBoxes_[i]->setText(CheckBoxText(row.caption));
        slotTypes_[i]->setText(FromWindowsText(row.type.c_str()));
        slotLabels_[i]->setText(FromWindowsText(row.label.c_str()));
        for (QWidget* control : {static_cast<QWidget*>(slotBoxes_[i]), static_cast<QWidget*>(slotTypes_[i]),
                                 static_cast<QWidget*>(slotLabels_[i])}) {
            // A disabled row greys out its box, its type and its label together.
            control->setEnabled(row.enabled);
        }
    }
    filling_ = false;
}

void TfQzProp::DiskChanged(int index)
{
    if (filling_) return;
    properties_.SelectDisk(index);
    // The rows are always read back from ItemProperties after a change, because the chosen disk or
    // the override setting can change every row.
    ShowDisk();
}

void TfQzProp::OverrideClicked(bool checked)
{
    if (filling_) return;
    properties_.SetOverride(checked);
    ShowDisk();
}

void TfQzProp::ChangeClicked()
{
    // The icon is read back after ChangeIcon whether or not a new icon was chosen.
    properties_.ChangeIcon();
    ShowIcon();
}

void TfQzProp::PasswordClicked()
{
    properties_.SetPassword();
}

void TfQzProp::CtrlAltKey(char key)
{
    // The key goes to ItemProperties as a Ctrl+Alt press; afterwards the disk text and whether the
    // partitions page is shown are read again.
    properties_.FormKeyDown(key, true, true);
    ui_->lblDiskNum->setText(FromWindowsText(properties_.diskText().c_str()));
    ShowPageVisibility();
}

void TfQzProp::TurnPage(int step)
{
    QTabWidget* pages = ui_->pgcProperties;
    const int count = pages->count();
    for (int i = 1; i < count; ++i) {
        // The double modulo keeps the index in range when the step is negative. For example, with
        // 3 pages, page 0 current and step -1: ((0 - 1) % 3 + 3) % 3 = 2. If no other page is
        // shown, the loop ends without turning.
        const int page = ((pages->currentIndex() + step * i) % count + count) % count;
        if (!pages->isTabVisible(page)) continue;
        pages->setCurrentIndex(page);
        return;
    }
}

void TfQzProp::OkClicked()
{
    // The dialog closes with Ok once ItemProperties has stored the item.
    properties_.Ok();
    done(Ok);
}

void TfQzProp::HelpClicked()
{
    ShowHelp(ItemProperties::HelpContext, this);
}
