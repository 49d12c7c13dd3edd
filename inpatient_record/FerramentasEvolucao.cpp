/*
 * Builds a tool bar for the evolution pages of the nursing window and answers its buttons: reading
 * aloud, authorship, the observation panel and the font. A table holds one row per page; the
 * constructor passes each row to montaPagina, which finds the page's splitter by name and puts the
 * bar beside it. The window's own controls must therefore exist before this object is built, as a
 * page whose splitter is not found gets no bar. New widgets are registered by object name, which
 * F12 and the observation boxes use later. The reading and authorship handlers serve all evolution
 * pages because they take the current record of the window's single Evolucao data set.
 */
#include "inpatient_record/FerramentasEvolucao.h"

#include <QtCore/QEventLoop>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <iterator>
#include <stdexcept>

#ifdef TAV_FALA
#include <QtTextToSpeech/QTextToSpeech>
#endif

#include "clinical_documents/BarraTexto.h"
#include "core/Formatacao.h"
#include "data/CamposRegra.h"
#include "data/UtilJanelas.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/ListasEvolucao.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// What each evolution page carries on its bar (null: not on that page).
struct FerrEvolPagina {
    // Must start with the six characters "Split_": montaPagina cuts them off to get the list's
    // name, for the bar's own name and for matching kCaixasTudo.
    const char* divisor;      // the splitter of the page's list and text
    // Used by the font button alone, so it has no effect on a row whose fonte is null.
    const char* editor;
    const char* lerTexto;
    // Used without a null test when the bar is built, so every row has to name one.
    const char* auditoria;
    // Decides for the whole observation group: when it is set, rotuloObs and painelObs are used
    // without a test of their own.
    const char* caixaObs;
    const char* rotuloObs;
    const char* painelObs;
    bool obsVisivel;          // the observation shown when the window opens
    const char* fonte;
};
// F12 walks these rows in order and stops at the first authorship button in view. Object names
// must stay unique across rows, since buttons, boxes and panels are registered under them.
const FerrEvolPagina kFerrEvolPaginas[] = {
    {"Split_DBAltGrid1", "TextoEvolucaoEnf", "SpeedButton2", "SpeedButton24", "CheckBox12", "Exibir Observações", "PainelObs", false, "SpeedButton52"},
    {"Split_DBGridAnotacao", "TextoAnotacaoEnf", nullptr, "SpeedButton23", nullptr, nullptr, nullptr, false, "SpeedButton53"},
    {"Split_DBGrid12", "w_TextoRN", "SpeedButton22", "SpeedButton35", "MostraOBSRN", "Exibir Observações", "Panel101", false, nullptr},
    {"Split_DBAltGrid2", "w_Texto2", "SpeedButton3", "SpeedButton25", "CheckBox13", "Exibir Observações", "Panel18", false, "Fonts"},
    {"Split_DBGridDiarista", "w_TextoPlantonista", "SpeedButton13", "SpeedButton26", "CheckBox14", "Exibir Observações", "Panel78", false,
     "SpeedButton50"},
    {"Split_DBGridEspecialista", "w_TextoEspecialista", "SpeedButton14", "SpeedButton27", "CheckBox15", "Exibir Observações", "Panel79", false,
     "SpeedButton51"},
    // The newborn page shows its observation from the start; its box can still hide it.
    {"Split_DBGridRNMed", "TextoRNMed", "SpeedButton55", "SpeedButton56", "CheckBox18", "Exibir Observação", "PanelObsRNMed", true, nullptr},
    {"Split_DBAltGrid3", "w_TextoNutricao", "SpeedButton4", "SpeedButton28", nullptr, nullptr, nullptr, false, "SpeedButton57"},
    {"Split_DBAltGrid4", "w_TextoFisioterapia", "SpeedButton5", "SpeedButton29", nullptr, nullptr, nullptr, false, "SpeedButton58"},
    {"Split_DBAltGrid5", "w_TextoSSocial", "SpeedButton6", "SpeedButton30", nullptr, nullptr, nullptr, false, "SpeedButton47"},
    {"Split_DbAltGrid6", "w_TextoPsicologia", "SpeedButton7", "SpeedButton31", nullptr, nullptr, nullptr, false, "SpeedButton59"},
    {"Split_DBGrid4", "w_TextoFonoaudiologia", "SpeedButton8", "SpeedButton32", nullptr, nullptr, nullptr, false, "SpeedButton60"},
    {"Split_DBGridFarmacia", "w_TextoFarmacia", "SpeedButton9", "SpeedButton33", nullptr, nullptr, nullptr, false, "SpeedButton61"},
    {"Split_DBGridOdonto", "w_TextoOdonto", "SpeedButton15", "SpeedButton34", nullptr, nullptr, nullptr, false, "SpeedButton62"},
    {"Split_DBGridTO", "w_TextoTO", "SpeedButton65", "SpeedButton66", nullptr, nullptr, nullptr, false, "SpeedButton68"},
};

// The physicians' lists painted like the intercurrence exams: odd records
// light grey (the highlight when the cell has a state), even ones as the grid paints them.
const char* const kFerrEvolListasIntercorrencia[] = {"DBGridDiarista", "DBGridEspecialista", "DBGridRNMed", "DBGridIntercorrencia"};

#ifdef TAV_FALA
// Returns only when the speech has ended, failed or never begun. The nested event loop keeps the
// window handling events meanwhile, and the local speech object stays alive because the function
// waits.
void ferrEvolFala(const QString& texto)
{
    QTextToSpeech voz;
    if (voz.state() == QTextToSpeech::Error) throw std::runtime_error("Não foi possível ler o texto em voz alta.");
    QEventLoop espera;
    // Ready is also the state of an idle engine, so it means "finished" only after Speaking has
    // been seen; without this flag an early Ready would cut the wait short.
    bool comecou = false;
    QObject::connect(&voz, &QTextToSpeech::stateChanged, &espera, [&](QTextToSpeech::State s) {
        if (s == QTextToSpeech::Speaking) comecou = true;
        if (s == QTextToSpeech::Error || (comecou && s == QTextToSpeech::Ready)) espera.quit();
    });
    // An engine that never starts (an empty text) does not hold the window.
    QTimer::singleShot(3000, &espera, [&] {
        // Speech already under way at 3 seconds goes on, however long the text is; from then on
        // the state change ends the wait.
        if (!comecou) espera.quit();
    });
    voz.say(texto);
    espera.exec();
}
#endif

}  // namespace

namespace ferramentasevolucao {

// Gives the plain text with carriage returns between its lines: two lines "a" and "b" come out as
// "a\rb".
QString TextoParaLer(const QString& conteudo)
{
    return core::TextoDoRTF(conteudo, false).split(QLatin1Char('\n')).join(QLatin1Char('\r'));
}

// A build without TAV_FALA answers false at once; otherwise at least one installed engine is
// enough.
bool HaVoz()
{
#ifdef TAV_FALA
    return !QTextToSpeech::availableEngines().isEmpty();
#else
    return false;
#endif
}

}  // namespace ferramentasevolucao

TFerramentasEvolucao::TFerramentasEvolucao(TCad_Enfermagem* janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("FerramentasEvolucao"));
#ifdef TAV_FALA
    // Without TAV_FALA this stays unset here, and SpeedButton2Click tests it before calling.
    fala = ferrEvolFala;
#endif
    for (int i = 0; i < int(std::size(kFerrEvolPaginas)); ++i) montaPagina(i);
    for (const char* nome : kFerrEvolListasIntercorrencia) {
        auto* grade = janela->controle<ui::DBGrid>(nome);
        if (!grade) continue;
        // Returning false hands the cell back to the grid. Rows 0, 2 and 4 go to PintaLinhasGrade,
        // rows 1 and 3 do not. The grid holds this function itself, so the captured pointer does
        // not outlive it.
        grade->onDrawColumnCell = [grade](QPainter* painter, const QStyleOptionViewItem& opcao, int linha, db::Field*) {
            // Row 0 is record number 1, an odd one; even records keep the grid's own painting.
            if (linha % 2 != 0) return false;
            return PintaLinhasGrade(*grade, painter, opcao, linha);
        };
    }
    // F12 opens the authorship of the page in view.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), janela);
    // Widgets on a tab page that is not in front are not visible, which is how the page in view is
    // recognised. Going through click() runs the button's own guarded handler, so key and mouse
    // behave the same.
    connect(f12, &QShortcut::activated, this, [this] {
        for (const FerrEvolPagina& p : kFerrEvolPaginas)
            if (auto* b = qobject_cast<QToolButton*>(controle(p.auditoria)); b && b->isVisible()) return b->click();
        // Reached only when no evolution page's button was visible.
        if (auto* b = qobject_cast<QToolButton*>(controle("BotaoAuditoria")); b && b->isVisible()) b->click();
    });
    // The assessment page's authorship button, beside its other tools.
    if (janela->Avaliacao && janela->Avaliacao->layout()) {
        auto* b = new QToolButton(janela->Avaliacao);
        b->setObjectName(QStringLiteral("BotaoAuditoria"));
        b->setText(QStringLiteral("Auditoria"));
        b->setToolTip(QStringLiteral("Auditoria - F12"));
        // Registered under its object name because the F12 handler asks for it by that name.
        m_controles.insert(b->objectName(), b);
        if (auto* caixa = qobject_cast<QBoxLayout*>(janela->Avaliacao->layout())) {
            auto* linha = new QHBoxLayout;
            // The assessment's print joins this row (its own object).
            linha->setObjectName(QStringLiteral("LinhaFerramentasAvaliacao"));
            linha->addStretch();
            linha->addWidget(b);
            // Index 0 places the row ahead of all that the assessment's layout already holds.
            caixa->insertLayout(0, linha);
        }
        connect(b, &QToolButton::clicked, this, ui::guarded([this] { BotaoAuditoriaClick(); }));
    }
}

// Builds the bar of one table row, from left to right: the box that widens the list, the
// observation box, a stretch, then the buttons. The bar can only be placed when the splitter sits
// directly in a box layout; otherwise the page is left as it was and none of its tools are
// created.
void TFerramentasEvolucao::montaPagina(int indice)
{
    const FerrEvolPagina& p = kFerrEvolPaginas[indice];
    auto* divisor = m_janela->controle<QSplitter>(p.divisor);
    if (!divisor) return;
    QWidget* pai = divisor->parentWidget();
    auto* layout = qobject_cast<QBoxLayout*>(pai->layout());
    if (!layout) return;
    auto* barra = new QWidget(pai);
    // "Split_DBGridTO" loses its first six characters and gives "Barra_DBGridTO".
    barra->setObjectName(QStringLiteral("Barra_") + QLatin1String(p.divisor).mid(6));
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    // Taking the splitter's own index puts the bar directly before it and moves the splitter one
    // place on.
    layout->insertWidget(layout->indexOf(divisor), barra);
    // The box that widens the list (on five pages) joins the bar.
    for (const auto& c : listasevolucao::kCaixasTudo)
        if (QLatin1String(p.divisor).mid(6) == QLatin1String(c.lista))
            if (auto* caixa = m_janela->controle<QCheckBox>(c.caixa)) linha->addWidget(caixa);
    // Whatever is appended after this stretch is pushed to the right end of the bar.
    linha->addStretch();
    // Creates, places and registers a button; connecting it is left to the caller, as each has its
    // own handler.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        linha->addWidget(b);
        m_controles.insert(b->objectName(), b);
        return b;
    };
    if (p.caixaObs) {
        auto* caixa = new QCheckBox(QString::fromUtf8(p.rotuloObs), barra);
        caixa->setObjectName(QLatin1String(p.caixaObs));
        if (QLatin1String(p.caixaObs) == QLatin1String("MostraOBSRN")) caixa->setToolTip(QStringLiteral("Mostrar as Obervações do RN"));
        caixa->setChecked(p.obsVisivel);
        m_controles.insert(caixa->objectName(), caixa);
        // The stretch is still the last item here, so count() - 1 lands just before it: with a
        // list box and the stretch the count is 2 and the box goes in at 1. This holds only while
        // no button has been added, so the block has to stay ahead of the first botao call.
        linha->insertWidget(linha->count() - 1, caixa);
        // Created without a parent; adding it to the splitter below gives it one.
        auto* painel = new QFrame;
        painel->setObjectName(QLatin1String(p.painelObs));
        painel->setFrameShape(QFrame::StyledPanel);
        m_controles.insert(painel->objectName(), painel);
        auto* v = new QVBoxLayout(painel);
        v->setContentsMargins(2, 2, 2, 2);
        v->addWidget(new QLabel(QStringLiteral("Observação (Dados de Sigilo do Profissional)"), painel));
        // Bound to the window's data source, so it shows the OBSERVACAO field of the record the
        // page stands on.
        auto* obs = new ui::DBRichEdit(m_janela->DataSource, QStringLiteral("OBSERVACAO"), painel);
        obs->setObjectName(QStringLiteral("Obs_") + QLatin1String(p.painelObs));
        v->addWidget(obs, 1);
        divisor->addWidget(painel);
        // Has to follow addWidget: a panel shown while it has no parent would open as a window of
        // its own, and the splitter may show a child when it is added.
        painel->setVisible(p.obsVisivel);
        // Uses clicked and not toggled, so only the user's action runs the handler, not a
        // setChecked from code.
        connect(caixa, &QCheckBox::clicked, this, ui::guarded([this, caixa] { CheckBox12Click(caixa); }));
    }
    if (p.fonte) {
        // May be null when the window has no such editor; FontsClick then returns without doing
        // anything.
        auto* editor = m_janela->controle<QTextEdit>(p.editor);
        QToolButton* b = botao(p.fonte, QStringLiteral("A"), QStringLiteral("Negrito"));
        connect(b, &QToolButton::clicked, this, ui::guarded([this, editor] { FontsClick(editor); }));
    }
    if (p.lerTexto) {
        QToolButton* b = botao(p.lerTexto, QStringLiteral("Ler Texto"), QStringLiteral("Ler Texto"));
        // Without a speech engine on the machine there is nothing to read with.
        b->setVisible(ferramentasevolucao::HaVoz());
        connect(b, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton2Click(); }));
    }
    QToolButton* auditoria = botao(p.auditoria, QStringLiteral("Auditoria"), QStringLiteral("Auditoria - F12"));
    connect(auditoria, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton23Click(); }));
}

// Takes the text from the record's CONTEUDO field, not from the editor on screen. With no record
// an empty text is still passed on, and ferrEvolFala then gives up through its timer.
void TFerramentasEvolucao::SpeedButton2Click()
{
    db::DataSet* ev = m_janela->Evolucao;
    const QString texto = ev->active() && !ev->isEmpty() ? ferramentasevolucao::TextoParaLer(regra::tx(ev, "CONTEUDO")) : QString();
    if (fala) fala(texto);
}

// Shows who wrote the current evolution and from where. Without a record the dialog still opens,
// with all eight values empty. The order of the arguments is fixed: both users, both dates, then
// address and version of each.
void TFerramentasEvolucao::SpeedButton23Click()
{
    db::DataSet* ev = m_janela->Evolucao;
    const bool linha = ev->active() && !ev->isEmpty();
    const auto v = [&](const char* c) { return linha ? regra::tx(ev, c) : QString(); };
    MostraAuditoria(v("USER1"), v("USER2"), v("DATA1"), v("DATA2"), v("IP"), v("VERSAO"), v("IP1"), v("VERSAO1"));
}

// Same dialog for the assessment, whose date columns are DATAUSER1 and DATAUSER2 instead of DATA1
// and DATA2. The null test comes first in `linha`, so a window without an assessment gives empty
// values.
void TFerramentasEvolucao::BotaoAuditoriaClick()
{
    db::DataSet* av = m_janela->Avaliacao ? m_janela->Avaliacao->AvaliacaoEnf : nullptr;
    const bool linha = av && av->active() && !av->isEmpty();
    const auto v = [&](const char* c) { return linha ? regra::tx(av, c) : QString(); };
    MostraAuditoria(v("USER1"), v("USER2"), v("DATAUSER1"), v("DATAUSER2"), v("IP"), v("VERSAO"), v("IP1"), v("VERSAO1"));
}

// One handler serves every observation box: the object name of the box clicked leads to its row,
// and the row names the panel to show or hide.
void TFerramentasEvolucao::CheckBox12Click(QCheckBox* caixa)
{
    for (const FerrEvolPagina& p : kFerrEvolPaginas)
        if (p.caixaObs && caixa->objectName() == QLatin1String(p.caixaObs))
            if (QWidget* painel = controle(p.painelObs)) painel->setVisible(caixa->isChecked());
}

void TFerramentasEvolucao::FontsClick(QTextEdit* editor)
{
    if (!editor) return;
    // The choice starts from the last font picked, whichever page it was picked on; before the
    // first pick it starts from the font at this editor's caret. Cancelling leaves both the text
    // and the remembered font as they were.
    const std::optional<QFont> f = EscolheFonteTexto(escolheFonte, m_temFonte ? m_fonte : editor->currentFont(), m_janela);
    if (!f) return;
    m_fonte = *f;
    m_temFonte = true;
    QTextCharFormat formato;
    // Carries every property of the font, so family, size and weight are replaced together, while
    // merging keeps formatting outside the font, such as the text colour.
    formato.setFont(*f);
    // With a selection the selected text; without one, what is typed next at the caret.
    editor->mergeCurrentCharFormat(formato);
    // Gives the keyboard back to the editor, so typing goes on at the caret with the new font.
    editor->setFocus();
}
