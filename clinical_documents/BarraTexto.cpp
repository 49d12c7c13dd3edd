/*
 * Builds a row of formatting buttons and a size box and ties it to a QTextEdit in both directions.
 * Going out, the constructor's slots turn a toggle, a size or a chosen font into a partial
 * character format that aplica merges into the editor, while alignment and bullets act on the
 * paragraph directly. Coming back, atualiza sets the controls from the format at the caret.
 * Setting a control from code can fire the signals a user fires, so both directions share
 * m_atualizando, which silences the slots while atualiza runs.
 */
#include "clinical_documents/BarraTexto.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>

#include "platform/ui/ErrorHandler.h"

std::optional<QFont> EscolheFonteTexto(const std::function<std::optional<QFont>(const QFont&)>& gancho, const QFont& atual,
                                       QWidget* dono)
{
    if (gancho) return gancho(atual);
    bool ok = false;
    const QFont r = QFontDialog::getFont(&ok, atual, dono);
    // On cancel getFont hands back the starting font, so without this check a cancel would look
    // like a choice and stamp that font on the selection.
    if (!ok) return std::nullopt;
    return r;
}

// The editor is not owned; it must be non-null, since the slots use it unchecked.
TBarraTexto::TBarraTexto(QTextEdit* editor, const QString& prefixo, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    const auto botao = [this, l, &prefixo](const QString& nome, const QString& texto, const QString& dica, bool marca) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome + prefixo);
        b->setText(texto);
        b->setToolTip(dica);
        b->setCheckable(marca);
        b->setAutoRaise(true);
        l->addWidget(b);
        return b;
    };
    Fonte = botao(QStringLiteral("Fonte"), QStringLiteral("A"), QStringLiteral("Fonte"), false);
    Negrito = botao(QStringLiteral("BoldButton"), QStringLiteral("N"), QStringLiteral("Negrito"), true);
    Italico = botao(QStringLiteral("ItalicButton"), QStringLiteral("I"), QStringLiteral("Itálico"), true);
    Sublinhado = botao(QStringLiteral("UnderlineButton"), QStringLiteral("S"), QStringLiteral("Sublinhado"), true);
    Esquerda = botao(QStringLiteral("LeftAlign"), QStringLiteral("Esq"), QStringLiteral("Alinhamento a Esquerda"), true);
    Centro = botao(QStringLiteral("CenterAlign"), QStringLiteral("Cen"), QStringLiteral("Centralizado"), true);
    Direita = botao(QStringLiteral("RightAlign"), QStringLiteral("Dir"), QStringLiteral("Alinhamento a Direita"), true);
    Marcadores = botao(QStringLiteral("BulletsButton"), QStringLiteral("•"), QStringLiteral("Marca|Desmarca"), true);
    Tamanho = new QComboBox(this);
    Tamanho->setObjectName(QStringLiteral("FontSize") + prefixo);
    Tamanho->setEditable(true);
    for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36}) Tamanho->addItem(QString::number(t));
    // Set before the size slot is connected, so this starting value doesn't reach the editor.
    Tamanho->setCurrentText(QStringLiteral("10"));
    l->addWidget(Tamanho);
    Desfazer = botao(QStringLiteral("UndoButton"), QStringLiteral("Desfazer"), QStringLiteral("Volta|Desfaz o ultimo comando"), false);
    Recortar = botao(QStringLiteral("CutButton"), QStringLiteral("Recortar"), QStringLiteral("Corta|Apaga o item selecionado"), false);
    Copiar = botao(QStringLiteral("CopyButton"), QStringLiteral("Copiar"), QStringLiteral("Copia|Copia seleção p/ area de transfêrencia"),
                   false);
    Colar = botao(QStringLiteral("PasteButton"), QStringLiteral("Colar"), QStringLiteral("Cola|Cola o conteúdo da area de transferência"),
                  false);
    l->addStretch(1);
    QFont f = Negrito->font();
    f.setBold(true);
    Negrito->setFont(f);
    // A button group is exclusive by default: checking one alignment releases the other two.
    auto* alinhamento = new QButtonGroup(this);
    for (QToolButton* b : {Esquerda, Centro, Direita}) alinhamento->addButton(b);

    connect(Fonte, &QToolButton::clicked, this, ui::guarded([this] {
        const QTextCursor c = m_editor->textCursor();
        // Where a selection mixes fonts, the dialog starts from the one at the caret's end of it.
        const QFont atual = c.hasSelection() ? c.charFormat().font() : m_editor->currentFont();
        const std::optional<QFont> f = EscolheFonteTexto(escolheFonte, atual, this);
        // setFont fills in all the font's properties, so family, size, weight and the rest replace
        // what the selection had.
        if (f) aplica([&f](QTextCharFormat& fmt) { fmt.setFont(*f); });
        m_editor->setFocus();
    }));
    connect(Negrito, &QToolButton::toggled, this, [this](bool on) {
        if (!m_atualizando) aplica([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(Italico, &QToolButton::toggled, this, [this](bool on) {
        if (!m_atualizando) aplica([on](QTextCharFormat& f) { f.setFontItalic(on); });
    });
    connect(Sublinhado, &QToolButton::toggled, this, [this](bool on) {
        if (!m_atualizando) aplica([on](QTextCharFormat& f) { f.setFontUnderline(on); });
    });
    const auto alinha = [this](QToolButton* b, Qt::Alignment a) {
        // Uses clicked, not toggled: changing alignment toggles two buttons, but only the pressed
        // one is clicked.
        connect(b, &QToolButton::clicked, this, [this, a] {
            if (!m_atualizando) m_editor->setAlignment(a);
        });
    };
    alinha(Esquerda, Qt::AlignLeft);
    alinha(Centro, Qt::AlignHCenter);
    alinha(Direita, Qt::AlignRight);
    connect(Marcadores, &QToolButton::toggled, this, [this](bool on) {
        if (m_atualizando) return;
        QTextCursor c = m_editor->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* lista = c.currentList()) {
            lista->remove(c.block());
            // Read after remove, which takes the paragraph out of the list but adds the list's
            // indent to its own: 0 becomes 1, and is set back to 0 here. A format read before
            // remove would still carry the list and put the paragraph back in it.
            QTextBlockFormat b = c.blockFormat();
            b.setIndent(0);
            c.setBlockFormat(b);
        }
    });
    connect(Tamanho, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (m_atualizando) return;
        bool ok = false;
        const double tamanho = t.toDouble(&ok);
        // Anything but a size leaves the attributes as they were.
        if (ok && tamanho > 0) aplica([tamanho](QTextCharFormat& f) { f.setFontPointSize(tamanho); });
    });
    connect(Desfazer, &QToolButton::clicked, m_editor, &QTextEdit::undo);
    connect(m_editor, &QTextEdit::undoAvailable, Desfazer, &QWidget::setEnabled);
    Desfazer->setEnabled(false);
    connect(Recortar, &QToolButton::clicked, m_editor, &QTextEdit::cut);
    connect(Copiar, &QToolButton::clicked, m_editor, &QTextEdit::copy);
    connect(Colar, &QToolButton::clicked, m_editor, &QTextEdit::paste);
    // Both signals are needed: moving between paragraphs of equal character format changes only
    // the position, and pressing bold with no selection changes only the format.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, [this] { atualiza(); });
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, [this] { atualiza(); });
}

// Starts from an empty format, so the merge touches just the properties that muda sets: bold over
// partly italic text leaves the italics alone. With no selection, the merge sets the style of what
// is typed next.
void TBarraTexto::aplica(const std::function<void(QTextCharFormat&)>& muda)
{
    QTextCharFormat fmt;
    muda(fmt);
    QTextCursor c = m_editor->textCursor();
    if (c.hasSelection()) c.mergeCharFormat(fmt);
    m_editor->mergeCurrentCharFormat(fmt);
}

void TBarraTexto::atualiza()
{
    // Must be cleared on every way out, or the toggles, alignment and size box would stop acting
    // on the editor.
    m_atualizando = true;
    const QTextCharFormat f = m_editor->currentCharFormat();
    Negrito->setChecked(f.fontWeight() >= QFont::Bold);
    Italico->setChecked(f.fontItalic());
    Sublinhado->setChecked(f.fontUnderline());
    const QTextCursor c = m_editor->textCursor();
    Marcadores->setChecked(c.currentList() != nullptr);
    const Qt::Alignment a = m_editor->alignment();
    Centro->setChecked(a & Qt::AlignHCenter);
    Direita->setChecked(a & Qt::AlignRight);
    // Whatever is neither centred nor right counts as left, so a justified paragraph lights
    // Esquerda.
    Esquerda->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    // The point size is 0 when the format sets none; the box then keeps its last value.
    if (f.fontPointSize() > 0) Tamanho->setCurrentText(QString::number(f.fontPointSize()));
    m_atualizando = false;
}
