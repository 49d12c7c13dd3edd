/*
 * Adds the print buttons, check boxes and referral menu to the inpatient record window and carries
 * each print from click to output. A print of the current evolution or of a period first settles
 * an unsaved row, then has a sheet object read its own data by key or period, titles it from the
 * visible tab and hands the finished document to the replaceable saida callback. When saida
 * returns true, the user's own unsigned rows are marked printed and the window is read again. The
 * signing export and the referral sheets also depend on the shared CPS1 dataset, which must stand
 * on the right attendance before they run.
 */
#include "inpatient_record/ImpressaoEvolucao.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/xFicha_Referencia.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/ImpressaoAvaliacao.h"
#include "inpatient_record/ListasEvolucao.h"
#include "nursing/Ficha_EvolucaoOutInf.h"
#include "nursing/Ficha_EvolucaoRetrato.h"
#include "nursing/FiltroLancEvolucao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// The first matching row wins, so rows tied to a nursing sub-page must stay above the general row
// of the same page. With the general TabEnfermagem row first, TabEvolucaoRN would be titled
// "Evolução de Enfermagem".
const struct {
    const char* pagina;
    const char* subpagina;   // null: any
    const char* paisagem;
    const char* retrato;
} kImpEvolTitulos[] = {
    {"TabEnfermagem", "TabEvolucaoRN", "Evolução R.N.", "Evolução de R.N."},
    {"TabEnfermagem", "TabAnotacaoEnf", "Observação de Enfermagem", "Anotações de Enfermagem"},
    {"TabEnfermagem", nullptr, "Evolução de Enfermagem", "Evolução de Enfermagem"},
    {"TabMedica", nullptr, "Evolução Médica", "Evolução Médica"},
    {"TabNutricao", nullptr, "Evolução de Nutrição", "Evolução de Nutrição"},
    {"TabFisio", nullptr, "Evolução de Fisioterapia", "Evolução de Fisioterapia"},
    {"TabSSocial", nullptr, "Evolução do Serviço Social", "Evolução do Serviço Social"},
    {"TabTO", nullptr, "Evolução da Terapia Ocupacional", "Evolução da Terapia Ocupacional"},
    {"TabPsicologia", nullptr, "Evolução do Serviço de Psicologia", "Evolução do Serviço de Psicologia"},
    {"TabFonoaudiologia", nullptr, "Evolução do Serviço de Fonoaudiologia", "Evolução do Serviço de Fonoaudiologia"},
    {"TabFarmacia", nullptr, "Evolução do Serviço de Farmácia", "Evolução do Serviço de Farmácia"},
    {"TabOdontologia", nullptr, "Evolução do Serviço de Odontologia", "Evolução do Serviço de Odontologia"},
};

bool impEvolEditando(const db::DataSet* ds) { return ds->state() == db::State::Insert || ds->state() == db::State::Edit; }

}  // namespace

namespace impressaoevolucao {

bool ExportaParaAssinar(int cps, const report::Document& doc, const QString& nome)
{
    // The record folder is the shared attendance's: it stands on this one.
    db::DataSet* cab = DadosAtendimento()->CPS1;
    // A row already standing on this attendance is reused. Otherwise the dataset is closed, its
    // filter line replaced and reopened, which moves it for everything else that reads CPS1.
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "CODIGOCPS") != cps) {
        cab->close();
        cab->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(cps));
        cab->open();
    }
    const QString base = PastaProntuario();
    // Without a record folder the function stops before any directory is made.
    if (base.isEmpty()) return false;
    const QString pasta = QStringLiteral("prontuario_") + QString::number(cps);
    const QString assinado = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
    // Just the directory is made under the signed-records root; the PDF itself goes under the base
    // folder. For cps 123 both roots use the subfolder prontuario_123. An empty parameter skips
    // this step.
    if (!assinado.isEmpty()) QDir(assinado).mkpath(pasta);
    const QString arquivo = QDir(base).filePath(pasta + QLatin1Char('/') + nome);
    QString erro;
    // The error text is optional: when exportPdf leaves it empty, the message ends with the file
    // path.
    if (report::exportPdf(doc, arquivo, &erro)) return true;
    ui::error(QStringLiteral("Não foi possível gerar o arquivo PDF:\r") + arquivo + (erro.isEmpty() ? QString() : QStringLiteral("\r") + erro));
    return false;
}

// Looks the page up in the table from top to bottom and picks the landscape or portrait wording.
// The sub-page counts just for rows that name one, so callers can pass the nursing sub-tab
// whatever top page is open.
QString Titulo(const QString& pagina, const QString& subpagina, bool paisagem)
{
    for (const auto& t : kImpEvolTitulos)
        if (pagina == QLatin1String(t.pagina) && (!t.subpagina || subpagina == QLatin1String(t.subpagina)))
            return QString::fromUtf8(paisagem ? t.paisagem : t.retrato);
    return {};
}

}  // namespace impressaoevolucao

// Builds the controls in reading order, then wires them, the context menu and the two default
// callbacks. The window's bottom panel, its orientation and print parameters and its assessment
// page must exist before this runs, as they are read here once.
TImpressaoEvolucao::TImpressaoEvolucao(TCad_Enfermagem* janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("ImpressaoEvolucao"));
    // PanelBottom must carry a box layout, because the new controls are inserted into it by index.
    auto* painel = janela->controle<QFrame>("PanelBottom");
    auto* linha = qobject_cast<QBoxLayout*>(painel->layout());
    // Before the spacer that pushes the state label to the right.
    int pos = linha->count();
    // The loop keeps the index of the last spacer, or the item count when there is none, which
    // appends. With a spacer at index 2 the first button takes index 2 and pushes the spacer
    // right.
    for (int i = 0; i < linha->count(); ++i)
        if (linha->itemAt(i)->spacerItem()) pos = i;
    // The position advances with each insertion, so the order of the calls below is the order on
    // the bar.
    const auto poe = [&](QWidget* w) { linha->insertWidget(pos++, w); };
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, painel);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        poe(b);
        return b;
    };
    const auto caixa = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* c = new QCheckBox(texto, painel);
        c->setObjectName(QLatin1String(nome));
        c->setToolTip(dica);
        poe(c);
        return c;
    };
    BitBtn1 = botao("BitBtn1", QStringLiteral("Impressão"), QStringLiteral("Impressão"));
    CheckBox1 = caixa("CheckBox1", QStringLiteral("Direto"), QStringLiteral("Direto p/ Impressora"));
    CheckBox6 = caixa("CheckBox6", QStringLiteral("Retrato"), QStringLiteral("Modelo Retrato (Parametro=ImpressoEvoluçãoOrientação)"));
    TodosdoServico = botao("TodosdoServico", QStringLiteral("Todas do\nServiço"), QStringLiteral("Imprimir"));
    CheckBox2 = caixa("CheckBox2", QStringLiteral("Direto"), QStringLiteral("Direto p/ Impressora"));
    BitBtn3 = botao("BitBtn3", QStringLiteral("Todas\nJuntas"), QStringLiteral("Imprimir"));
    BitBtnUci = botao("BitBtnUci", QStringLiteral("Ev. Médica\n- Uci"), QStringLiteral("Ev. Médica - Uci"));
    // Installations whose evolution sheet is always the portrait one offer no choice.
    CheckBox6->setVisible(janela->ModeloEvolucaoOrientacao.trimmed().toUpper() != QLatin1String("RETRATO"));
    // The user parameter ImpEvolucao "N" keeps the user from printing evolutions.
    const bool imprime = janela->xImpEvolucao.trimmed().toUpper() != QLatin1String("N");
    for (QPushButton* b : {BitBtn1, TodosdoServico, BitBtn3, BitBtnUci}) b->setEnabled(imprime);
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(TodosdoServico, &QPushButton::clicked, this, ui::guarded([this] { TodosdoServicoClick(); }));
    connect(BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(BitBtnUci, &QPushButton::clicked, this, ui::guarded([this] { BitBtnUciClick(); }));
    // The attendance is passed as a function so that it is read from the header when needed, not
    // frozen at construction.
    if (janela->Avaliacao) Avaliacao = new TImpressaoAvaliacao(janela->Avaliacao, [janela] { return janela->w_Paciente()->text(); });
    // The referral sheets from the physicians' lists (and the odontology and intercurrence ones).
    PopupMenu1 = new QMenu(janela);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char* nome;
        const char* texto;
        void (TImpressaoEvolucao::*acao)();
    } itens[] = {{"odas1", "Todas", &TImpressaoEvolucao::odas1Click},
                 {"FichadeReferncia1", "Ficha de Referência", &TImpressaoEvolucao::FichadeReferncia1Click},
                 {"FichadeContraReferncia1", "Ficha de Contra-Referência", &TImpressaoEvolucao::FichadeContraReferncia1Click}};
    for (const auto& it : itens) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(it.texto));
        a->setObjectName(QLatin1String(it.nome));
        // The member pointer is copied for the lambda, since the table it comes from is gone once
        // the constructor returns.
        const auto acao = it.acao;
        connect(a, &QAction::triggered, this, ui::guarded([this, acao] { (this->*acao)(); }));
    }
    PopupMenu1->setDefaultAction(PopupMenu1->actions().first());
    for (const char* nome : {"DBAltGrid2", "DBGridDiarista", "DBGridEspecialista", "DBGridOdonto", "DBGridIntercorrencia"}) {
        auto* grade = janela->controle<ui::DBGrid>(nome);
        if (!grade) continue;
        // Qt emits customContextMenuRequested just under this policy. For a scrolling view the
        // point is in viewport coordinates, hence the mapping through the viewport below.
        grade->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grade, &QWidget::customContextMenuRequested, this,
                [this, grade](const QPoint& p) { PopupMenu1->popup(grade->viewport()->mapToGlobal(p)); });
    }
    escolhePeriodo = [this](const QString& titulo, Periodo& p) {
        const bool servico = titulo != QLatin1String("Todos");
        // A reference to the member pointer, so creating the dialog below stores it for the next
        // call.
        TFiltroLancEvolucao*& f = servico ? m_filtroServico : m_filtroTodos;
        if (!f) {
            f = new TFiltroLancEvolucao(m_janela);
            f->setWindowTitle(titulo);
            // The service's print starts on the user's own evolutions.
            f->cbusuario->setChecked(servico);
        }
        // The dialog outlives the call, so the attendance and the user list are refreshed before
        // each showing.
        f->pcodigocps = m_janela->w_Paciente()->text().trimmed();
        f->carregaUsuarios(Sessao().UsuarioEmUso.toInt());
        if (f->exec() != QDialog::Accepted) return false;
        p.de = f->de().date();
        p.hora1 = f->de().time();
        p.ate = f->ate().date();
        p.hora2 = f->ate().time();
        p.usuario = f->usuario();
        // An author number above 0 limits the print to that author; 0 leaves the period open to
        // every author.
        p.soDoUsuario = p.usuario > 0;
        p.imprimir = f->imprimir();
        return true;
    };
    // Default output. A preview returns true once the call comes back, so the callers go on to
    // mark rows; a direct print returns true or false by its result.
    saida = [this](const report::Document& doc, bool direto) {
        if (!direto) {
            report::preview(doc, m_janela);
            return true;
        }
        QString erro;
        if (report::print(doc, report::PrintOptions{}, &erro)) return true;
        ui::error(QStringLiteral("Não foi possível imprimir.\r") + erro);
        return false;
    };
}

// Creates the sheet of each orientation on first use and keeps it for later prints. Both are
// children of this object and are deleted with it.
TFicha_EvolucaoRetrato* TImpressaoEvolucao::ficha(bool paisagem)
{
    TFicha_EvolucaoRetrato*& f = paisagem ? m_paisagem : m_retrato;
    if (!f) f = new TFicha_EvolucaoRetrato(this, paisagem);
    return f;
}

// With no row being written the print may go on at once. When the user declines to save, paraSeNao
// decides: true stops the print, as for the current evolution, and false lets it continue, as for
// a period.
bool TImpressaoEvolucao::gravaPendente(bool paraSeNao)
{
    db::DataSet* ev = m_janela->Evolucao;
    if (!ev->active() || !impEvolEditando(ev)) return true;
    if (!ui::confirm(QStringLiteral("Atenção. Evolucão atual sem gravar\rDeseja Gravar?"))) return !paraSeNao;
    m_janela->ActGravarExecute();
    // A refused save leaves the row being written: nothing is printed over it.
    return !impEvolEditando(ev);
}

// Returns the list to the header's attendance before a period print. Qt's setChecked does not emit
// clicked, so the window's click handler is called by hand.
void TImpressaoEvolucao::limpaTudoDoPaciente()
{
    auto* caixa = m_janela->controle<QCheckBox>("TudodoPaciente");
    if (!caixa || !caixa->isChecked()) return;
    caixa->setChecked(false);
    m_janela->TudodoPacienteClick(caixa);
}

void TImpressaoEvolucao::marcaImpressas(TFicha_EvolucaoRetrato& ficha)
{
    // Only the author's own rows, and only while unsigned, are marked printed.
    const int usuario = Sessao().UsuarioEmUso.toInt();
    // The keys are gathered before any update, so the sheet's query is walked to its end first and
    // no transaction unit is opened when nothing qualifies.
    QList<int> chaves;
    db::Query* q = ficha.Evolucao;
    for (q->first(); !q->eof(); q->next())
        if (regra::inteiro(q, "USER1") == usuario && regra::tx(q, "HASH").trimmed().isEmpty() && regra::tx(q, "IMPRESSO") != QLatin1String("S"))
            chaves << regra::inteiro(q, "EVOLUCAO");
    if (chaves.isEmpty()) return;
    db::TransactionUnit unidade(m_janela->Transacao);
    db::Query marca(SGBD()->Fatura, m_janela->Transacao);
    // The author and signature conditions are repeated in the update, so a row signed after the
    // sheet was read stays unmarked.
    marca.setSql(QStringLiteral("UPDATE EVOLUCAOENF SET IMPRESSO = 'S' WHERE EVOLUCAO = :EVOLUCAO AND USER1 = :USUARIO AND "
                                "(HASH IS NULL OR HASH = '')"));
    for (int chave : chaves) {
        marca.setParam(QStringLiteral("EVOLUCAO"), chave);
        marca.setParam(QStringLiteral("USUARIO"), usuario);
        marca.execSQL();
    }
    // Reached once every update has run, so the marks are stored together.
    unidade.store();
}

// Prints the saved current evolution and returns the list to it. The sheet reads the row again by
// key, which is why a pending edit is settled first and a null key ends the print.
void TImpressaoEvolucao::BitBtn1Click()
{
    db::DataSet* ev = m_janela->Evolucao;
    if (!gravaPendente(true)) return;
    if (!ev->active() || ev->isEmpty() || regra::campo(ev, "EVOLUCAO")->isNull()) return ui::information(QStringLiteral("Nada a imprimir"));
    // The key is taken now because the window is read again after the print and the cursor may
    // then stand elsewhere.
    const int chave = regra::inteiro(ev, "EVOLUCAO");
    // The landscape sheet unless the portrait one is chosen or the installation allows no other.
    const bool paisagem = !CheckBox6->isHidden() && !CheckBox6->isChecked();
    TFicha_EvolucaoRetrato* f = ficha(paisagem);
    if (!f->AbreEvolucao(chave)) return ui::information(QStringLiteral("Nada a imprimir"));
    QWidget* pagina = m_janela->pagina("PageControl1")->currentWidget();
    QWidget* sub = m_janela->pagina("TabEnfermagem2")->currentWidget();
    const QString titulo = impressaoevolucao::Titulo(pagina ? pagina->objectName() : QString(), sub ? sub->objectName() : QString(), paisagem);
    // A page outside the title table leaves the sheet's own title in place.
    if (!titulo.isEmpty()) f->w_Titulo = titulo;
    // One document serves both the signing PDF and the output. The result of the export is not
    // consulted, so printing goes on either way.
    const report::Document doc = f->Documento();
    // A signing run writes the sheet for the signing service, then prints as usual.
    if (BitBtn1->property("tag").toInt() == 7)
        impressaoevolucao::ExportaParaAssinar(regra::inteiro(ev, "CODIGOCPS"), doc,
                                              QStringLiteral("evolucao_") + QString::number(chave) + QStringLiteral(".pdf"));
    // Marked printed only when the sheet did print.
    if (!saida(doc, CheckBox1->isChecked())) return;
    marcaImpressas(*f);
    // The page is read again for the attendance, on the printed evolution.
    m_janela->w_PacienteExit();
    if (ev->active()) ev->locate(QStringLiteral("EVOLUCAO"), {chave});
}

// Shared by the two period buttons. An empty tipo means every profession and the fixed title
// "Evoluções"; otherwise the title comes from the visible page. The portrait sheet is used in both
// cases.
void TImpressaoEvolucao::imprimePeriodo(const QString& titulo, const QString& tipo, bool direto)
{
    limpaTudoDoPaciente();
    if (!gravaPendente(false)) return;
    // Text that is not a number converts to 0 and ends the print on the next line.
    const int cps = m_janela->w_Paciente()->text().trimmed().toInt();
    if (cps <= 0) return;
    Periodo p{QDate::currentDate(), QDate::currentDate(), true};
    if (!escolhePeriodo(titulo, p)) return;
    TFicha_EvolucaoRetrato* f = ficha(false);
    // 0 asks for every author. Limited to one author, the number chosen in the dialog wins, and
    // the logged-in user stands in when the callback left it at 0.
    const int autor = !p.soDoUsuario ? 0 : p.usuario > 0 ? p.usuario : Sessao().UsuarioEmUso.toInt();
    // Seconds are dropped at the start and set to 59 at the end, so both end minutes count whole.
    // A choice of 07:00:30 to 18:59:10 becomes 07:00:00 to 18:59:59.
    if (!f->AbrePeriodo(cps, tipo, QDateTime(p.de, QTime(p.hora1.hour(), p.hora1.minute())),
                        QDateTime(p.ate, QTime(p.hora2.hour(), p.hora2.minute(), 59)), autor))
        return ui::information(QStringLiteral("Nada a imprimir"));
    QWidget* pagina = m_janela->pagina("PageControl1")->currentWidget();
    QWidget* sub = m_janela->pagina("TabEnfermagem2")->currentWidget();
    f->w_Titulo = tipo.isEmpty() ? QStringLiteral("Evoluções")
                                 : impressaoevolucao::Titulo(pagina ? pagina->objectName() : QString(), sub ? sub->objectName() : QString(), false);
    // Either the check box or the dialog's own print choice sends the sheet straight to the
    // printer.
    if (!saida(f->Documento(), direto || p.imprimir)) return;
    marcaImpressas(*f);
    m_janela->PageControl1Change();
}

// A page without a TIPO has no service to print, so the click does nothing there.
void TImpressaoEvolucao::TodosdoServicoClick()
{
    const QString tipo = m_janela->tipoDaPagina();
    if (tipo.isEmpty()) return;
    imprimePeriodo(QStringLiteral("Todos os Serviços"), tipo, CheckBox2->isChecked());
}

void TImpressaoEvolucao::BitBtn3Click() { imprimePeriodo(QStringLiteral("Todos"), QString(), false); }

// Works on the stored current row and marks nothing as printed. It shares the "Direto" box of the
// main print button.
void TImpressaoEvolucao::BitBtnUciClick()
{
    db::DataSet* ev = m_janela->Evolucao;
    // Only a physician's evolution prints on this sheet.
    if (!ev->active() || ev->isEmpty() || regra::campo(ev, "EVOLUCAO")->isNull() || regra::tx(ev, "TIPO").trimmed() != QLatin1String("2"))
        return ui::information(QStringLiteral("Nada a imprimir"));
    if (!m_uci) m_uci = new TFicha_EvolucaoOutInf(this);
    if (!m_uci->Abre(regra::inteiro(ev, "CODIGOCPS"), regra::inteiro(ev, "EVOLUCAO"))) return ui::information(QStringLiteral("Nada a imprimir"));
    // The parameter is read on each print, after the data is open and before the document is
    // built. Any value but "S" keeps the band.
    m_uci->ChildBand1 = LeParametro(QStringLiteral("OcultaAdmissaoNaEvMedica")) != QLatin1String("S");
    saida(m_uci->Documento(), CheckBox1->isChecked());
}

// Must succeed before either referral sheet is used: it moves the shared attendance, creates both
// sheets on first use and hands over the evolution.
bool TImpressaoEvolucao::preparaReferencia()
{
    db::DataSet* ev = m_janela->Evolucao;
    if (!ev->active() || ev->isEmpty() || regra::campo(ev, "EVOLUCAO")->isNull()) return false;
    const int cps = regra::inteiro(ev, "CODIGOCPS");
    // The sheets read the shared attendance: it stands on the evolution's own.
    db::DataSet* cab = DadosAtendimento()->CPS1;
    if (!cab->active() || cab->isEmpty() || regra::inteiro(cab, "CODIGOCPS") != cps) {
        cab->close();
        cab->setSqlLine(4, QStringLiteral("WHERE CPS1.CODIGOCPS=0%1").arg(cps));
        cab->open();
    }
    if (!m_referencia) m_referencia = new TFichaReferencia(this);
    if (!m_contraReferencia) m_contraReferencia = new TFichaReferencia2(this);
    // The sheets are reused, so key and type are set on each call; otherwise the referral would
    // keep those of the previous evolution.
    m_referencia->chaveEvolucao = regra::inteiro(ev, "EVOLUCAO");
    m_referencia->tipoEvolucao = regra::tx(ev, "TIPO");
    return true;
}

void TImpressaoEvolucao::releLista()
{
    db::DataSet* ev = m_janela->Evolucao;
    if (!ev->active()) return;
    // The bookmark is taken while the dataset is still open, so the cursor can go back to the same
    // row after reopening.
    const db::Bookmark marca = ev->bookmark();
    ev->close();
    ev->open();
    ev->gotoBookmark(marca);
}

void TImpressaoEvolucao::FichadeReferncia1Click()
{
    if (!preparaReferencia()) return;
    saida(m_referencia->Documento(), false);
}

void TImpressaoEvolucao::FichadeContraReferncia1Click()
{
    if (!preparaReferencia()) return;
    saida(m_contraReferencia->Documento(), false);
    releLista();
}

void TImpressaoEvolucao::odas1Click()
{
    if (!preparaReferencia()) return;
    // Both sheets are joined into one document, so a single preview shows them; the title is then
    // replaced by one that covers both.
    report::Document doc = referencia::documento(*m_referencia, *m_contraReferencia);
    doc.title = QStringLiteral("Ficha de Referência/Contra-Referência");
    saida(doc, false);
    releLista();
}
