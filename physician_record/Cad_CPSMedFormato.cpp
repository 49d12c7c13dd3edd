// Formatting of the record's texts: the "A" font buttons of the editors and
// the evolution editor's toolbar, which follows the caret. Every button works
// on the editor's current attributes: those of the selection, or, with none,
// the style of what is typed next.
#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include "data/DadosAtendimento.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPSMed.h"

// Needs the widgets of m_ui to exist already, and is meant to run once per window: a second call
// would connect the handlers again, so one click would run them twice.
void TCad_CPSMed::ligaFormato()
{
    Ui::TCad_CPSMed* u = m_ui.get();
    // Ties a button to a method of this window through ui::guarded. With this as the context
    // object, the connection ends when the window is destroyed.
    const auto clique = [this](QAbstractButton* b, void (TCad_CPSMed::*fn)()) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded([this, fn] { (this->*fn)(); }));
    };
    clique(u->SpeedButton29, &TCad_CPSMed::SpeedButton29Click);
    clique(u->BotaoFonte, &TCad_CPSMed::BotaoFonteClick);
    clique(u->SpeedButton34, &TCad_CPSMed::SpeedButton34Click);
    clique(u->SpeedButton35, &TCad_CPSMed::SpeedButton35Click);
    clique(u->SpeedButton36, &TCad_CPSMed::SpeedButton36Click);
    clique(u->SpeedButton37, &TCad_CPSMed::SpeedButton37Click);
    // SpeedButton49 shares the handler of SpeedButton37, so both change the font of DBRichEdit5b.
    clique(u->SpeedButton49, &TCad_CPSMed::SpeedButton37Click);
    clique(u->ToolButtonBL, &TCad_CPSMed::ToolButtonBLClick);
    clique(u->ToolButtonIT, &TCad_CPSMed::ToolButtonITClick);
    clique(u->ToolButtonUL, &TCad_CPSMed::ToolButtonULClick);
    clique(u->BulletsButton2, &TCad_CPSMed::BulletsButton2Click);
    clique(u->ToolButton22, &TCad_CPSMed::ToolButton22Click);
    clique(u->ToolButton23, &TCad_CPSMed::ToolButton23Click);
    clique(u->ToolButton24, &TCad_CPSMed::ToolButton24Click);
    clique(u->ToolButton15, &TCad_CPSMed::ToolButton15Click);
    clique(u->ToolButton17, &TCad_CPSMed::ToolButton17Click);
    clique(u->ToolButton18, &TCad_CPSMed::ToolButton18Click);
    // "Desfazer" undoes the text's last edit, while there is one.
    connect(u->ToolButton13, &QToolButton::clicked, u->DBMemo2, &QTextEdit::undo);
    connect(u->DBMemo2, &QTextEdit::undoAvailable, u->ToolButton13, &QWidget::setEnabled);
    // Checking one alignment button releases the other two. DBMemo2SelectionChange relies on this:
    // it checks the right button and never unchecks the others.
    auto* alinhamentos = new QButtonGroup(this);
    alinhamentos->setExclusive(true);
    for (QAbstractButton* b : {u->ToolButton22, u->ToolButton23, u->ToolButton24}) alinhamentos->addButton(b);
    u->ToolButton22->setChecked(true);
    QFont negrito = u->ToolButtonBL->font();
    negrito.setBold(true);
    u->ToolButtonBL->setFont(negrito);
    QFont italico = u->ToolButtonIT->font();
    italico.setItalic(true);
    u->ToolButtonIT->setFont(italico);
    QFont sublinhado = u->ToolButtonUL->font();
    sublinhado.setUnderline(true);
    u->ToolButtonUL->setFont(sublinhado);
    // valueChanged also fires when the code sets the value, not just when the user does.
    // DBMemo2SelectionChange therefore has to silence the spin box while it shows the caret's
    // size.
    connect(u->FontSize2, &QSpinBox::valueChanged, this, [this] { ui::runGuarded([this] { FontSize2Change(); }); });
    // Both signals have the same parameterless signature, so one loop can connect them to the same
    // refresh.
    for (auto sinal : {&QTextEdit::cursorPositionChanged, &QTextEdit::selectionChanged})
        connect(u->DBMemo2, sinal, this, [this] { ui::runGuarded([this] { DBMemo2SelectionChange(); }); });
    // Catches format changes made without moving the caret, such as a font picked in the dialog
    // with nothing selected.
    connect(u->DBMemo2, &QTextEdit::currentCharFormatChanged, this, [this] { ui::runGuarded([this] { DBMemo2SelectionChange(); }); });
}

// Lets the user pick a font and merges it into the editor's current format. A non-null emEdicao is
// first put into edit state, but only when it is open, browsing and not empty; with nullptr no
// dataset is touched.
void TCad_CPSMed::fonte(ui::DBRichEdit* editor, db::DataSet* emEdicao)
{
    // The dataset's own edit rules may refuse: then no dialog.
    if (emEdicao && emEdicao->active() && emEdicao->state() == db::State::Browse && !emEdicao->isEmpty()) emEdicao->edit();
    const QFont atual = editor->currentCharFormat().font();
    std::optional<QFont> escolhida;
    // When escolheFonte is set, its answer takes the place of the font dialog. An empty escolhida,
    // as after a cancelled dialog, leaves the text unchanged.
    if (escolheFonte) {
        escolhida = escolheFonte(atual);
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, atual, this);
        if (ok) escolhida = f;
    }
    if (escolhida) {
        QTextCharFormat f;
        // Copies only the properties set explicitly on the chosen font, so the merge leaves the
        // other attributes of the text, such as its colour, as they were.
        f.setFont(*escolhida, QTextCharFormat::FontPropertiesSpecifiedOnly);
        editor->mergeCurrentCharFormat(f);
    }
    // Runs after a cancel too, so typing goes on in the editor and not on the button.
    editor->setFocus();
}

void TCad_CPSMed::SpeedButton29Click()
{
    // CPSAMEV is put into edit state only when xDuzedized is "S"; otherwise the font changes
    // without touching a dataset.
    fonte(m_ui->DBMemo1, xDuzedized == QLatin1String("S") ? CPSAMEV : nullptr);
}

void TCad_CPSMed::BotaoFonteClick() { fonte(m_ui->DBMemo2, nullptr); }
// This handler and the next three put CPS1 into edit state first, since their editors are paired
// with that dataset here.
void TCad_CPSMed::SpeedButton34Click() { fonte(m_ui->QueixadoPaciente, DadosAtendimento()->CPS1); }
void TCad_CPSMed::SpeedButton35Click() { fonte(m_ui->w_ExameFisico, DadosAtendimento()->CPS1); }
void TCad_CPSMed::SpeedButton36Click() { fonte(m_ui->CampoConclusaoDiagnostico, DadosAtendimento()->CPS1); }
void TCad_CPSMed::SpeedButton37Click() { fonte(m_ui->DBRichEdit5b, DadosAtendimento()->CPS1); }

void TCad_CPSMed::ToolButtonBLClick()
{
    if (m_atualizando) return;
    QTextCharFormat f;
    // A checkable button has already toggled when clicked arrives, so isChecked gives the state
    // the user wants, not the old one.
    f.setFontWeight(m_ui->ToolButtonBL->isChecked() ? QFont::Bold : QFont::Normal);
    m_ui->DBMemo2->mergeCurrentCharFormat(f);
}

void TCad_CPSMed::ToolButtonITClick()
{
    if (m_atualizando) return;
    QTextCharFormat f;
    f.setFontItalic(m_ui->ToolButtonIT->isChecked());
    m_ui->DBMemo2->mergeCurrentCharFormat(f);
}

void TCad_CPSMed::ToolButtonULClick()
{
    if (m_atualizando) return;
    QTextCharFormat f;
    f.setFontUnderline(m_ui->ToolButtonUL->isChecked());
    m_ui->DBMemo2->mergeCurrentCharFormat(f);
}

// Turns the caret's paragraph into a list item or takes it out of its list, following the button's
// new state. Checking it inside an existing list changes nothing, and so does unchecking it
// outside one.
void TCad_CPSMed::BulletsButton2Click()
{
    if (m_atualizando) return;
    QTextCursor c = m_ui->DBMemo2->textCursor();
    QTextList* lista = c.currentList();
    if (m_ui->BulletsButton2->isChecked()) {
        if (!lista) c.createList(QTextListFormat::ListDisc);
        return;
    }
    if (!lista) return;
    // The paragraph leaves the list and keeps no list indent.
    c.beginEditBlock();
    lista->remove(c.block());
    // Read after the removal, so this format no longer refers to the list. QTextList::remove hands
    // the list's indent on to the paragraph, which is why it is set to 0. The edit block makes
    // both changes one undo step.
    QTextBlockFormat f = c.blockFormat();
    f.setIndent(0);
    c.setBlockFormat(f);
    c.endEditBlock();
}

void TCad_CPSMed::FontSize2Change()
{
    // While the caret's size is being shown, the value comes from the text itself and must not be
    // merged back into it.
    if (m_atualizando) return;
    QTextCharFormat f;
    f.setFontPointSize(m_ui->FontSize2->value());
    m_ui->DBMemo2->mergeCurrentCharFormat(f);
}

void TCad_CPSMed::alinhamento(Qt::Alignment a)
{
    if (m_atualizando) return;
    m_ui->DBMemo2->setAlignment(a);
}

void TCad_CPSMed::ToolButton22Click() { alinhamento(Qt::AlignLeft); }
void TCad_CPSMed::ToolButton23Click() { alinhamento(Qt::AlignHCenter); }
void TCad_CPSMed::ToolButton24Click() { alinhamento(Qt::AlignRight); }
void TCad_CPSMed::ToolButton15Click() { m_ui->DBMemo2->cut(); }
void TCad_CPSMed::ToolButton17Click() { m_ui->DBMemo2->copy(); }
void TCad_CPSMed::ToolButton18Click() { m_ui->DBMemo2->paste(); }

// Copies the format at the caret of DBMemo2 to the toolbar. While it runs, m_atualizando makes the
// bold, italic, underline, bullet, size and alignment handlers return at once.
void TCad_CPSMed::DBMemo2SelectionChange()
{
    // Showing the caret's state must not change the text.
    m_atualizando = true;
    // Clears the flag on every way out, an exception included; if it stayed set, those toolbar
    // handlers would stop working.
    const auto fim = qScopeGuard([this] { m_atualizando = false; });
    const ui::DBRichEdit* editor = m_ui->DBMemo2;
    const QTextCursor c = editor->textCursor();
    const QTextCharFormat f = editor->currentCharFormat();
    m_ui->BulletsButton2->setChecked(c.currentList() != nullptr);
    {
        const QSignalBlocker bloqueio(m_ui->FontSize2);
        // Text without a size of its own reports 0 and takes the document's default. The spin box
        // holds whole numbers, so 10.5 shows as 11; without the guards that 11 would be written
        // into the text.
        const qreal tamanho = f.fontPointSize() > 0 ? f.fontPointSize() : editor->document()->defaultFont().pointSizeF();
        m_ui->FontSize2->setValue(qRound(tamanho));
    }
    // Semi-bold and heavier weights show as bold, while medium does not.
    m_ui->ToolButtonBL->setChecked(f.fontWeight() >= QFont::DemiBold);
    m_ui->ToolButtonIT->setChecked(f.fontItalic());
    m_ui->ToolButtonUL->setChecked(f.fontUnderline());
    {
        const QSignalBlocker bloqueio(m_ui->ComboBoxEvolucao);
        m_ui->ComboBoxEvolucao->setCurrentFont(f.font());
    }
    // The mask drops the vertical flags. Justified text matches neither test below and so shows as
    // left aligned.
    const Qt::Alignment a = c.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) m_ui->ToolButton23->setChecked(true);
    else if (a & (Qt::AlignRight | Qt::AlignTrailing)) m_ui->ToolButton24->setChecked(true);
    else m_ui->ToolButton22->setChecked(true);
}
