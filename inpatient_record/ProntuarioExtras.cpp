/*
 * Extends the inpatient record window with two modal dialogs, two tab pages and a few buttons, all
 * hung on the window's own layouts by the constructor of TProntuarioExtras. From then on carrega
 * follows the page on screen: it opens what that page needs for the attendance number in the
 * header and closes or saves the other page, while limpa empties both. The dialogs are built on
 * first use and kept. Queries and saves made here run in the record's transaction, handed over at
 * construction. An edit belongs to the attendance it was begun on, so it is saved or cancelled
 * before another number is loaded.
 */
#include "inpatient_record/ProntuarioExtras.h"

#include <QtCore/QSet>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosConta.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/frImpresso.h"
#include "physician_record/ListaProntuario.h"
#include "inpatient/RegistroInternacao.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/CobrancaProcedimento.h"
#include "nursing/FiltroSinaisVitaes.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_AvisoProntuario.h"
#include "ui_PlanoTerapeutico.h"
#include "ui_TodasMinhasEvolucoes.h"

// ---------------------------------------------------------------- TAvisoProntuario

TAvisoProntuario::TAvisoProntuario(QWidget* parent) : QDialog(parent), form(std::make_unique<Ui::TAvisoProntuario>())
{
    form->setupUi(this);
    connect(form->BotaoAvisoOk, &QPushButton::clicked, this, &QDialog::accept);
}

TAvisoProntuario::~TAvisoProntuario() = default;

// ---------------------------------------------------------------- TTodasMinhasEvolucoes

TTodasMinhasEvolucoes::TTodasMinhasEvolucoes(db::Transaction* tr, QWidget* parent)
    : QDialog(parent), form(std::make_unique<Ui::TTodasMinhasEvolucoes>())
{
    form->setupUi(this);
    // The query runs in the transaction handed in, so it reads within the record's own unit of
    // work. It opens in abre, when the user is known.
    Evolucoes = new db::Query(SGBD()->Fatura, tr, this);
    Evolucoes->setObjectName(QStringLiteral("Evolucoes"));
    // The profession's name is the program's own list of the evolution kinds.
    Evolucoes->setSql(QStringList{
        QStringLiteral("SELECT E.EVOLUCAO, E.DATAHORA, E.CODIGOCPS, P.A_NOME AS PACIENTE, E.CONTEUDO, E.USER1, E.USER2, E.DATA1, E.DATA2, "
                       "E.IP, E.IP1, E.VERSAO, E.VERSAO1,"),
        QStringLiteral("CASE E.TIPO WHEN '1' THEN 'Enfermagem' WHEN '2' THEN 'Médica' WHEN '3' THEN 'Nutrição' WHEN '4' THEN 'Fisioterapia' "
                       "WHEN '5' THEN 'Serviço Social' WHEN '6' THEN 'Psicologia' WHEN '7' THEN 'Anotação de Enfermagem' "
                       "WHEN '8' THEN 'Fonoaudiologia' WHEN '9' THEN 'Farmácia' WHEN 'O' THEN 'Odontologia' "
                       "WHEN 'T' THEN 'Terapia Ocupacional' WHEN 'N' THEN 'Enfermagem RN' WHEN 'M' THEN 'Médica RN' "
                       "ELSE E.TIPO END AS PROFISSAO"),
        QStringLiteral("FROM EVOLUCAOENF E LEFT JOIN CPS1 C ON (C.CODIGOCPS = E.CODIGOCPS) LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("WHERE E.USER1 = :USUARIO"), QStringLiteral("ORDER BY E.DATAHORA DESC, E.EVOLUCAO DESC")});
    // Shown to the minute, but sorted on the full value and then on EVOLUCAO descending, so two
    // evolutions of the same minute keep a fixed order.
    Evolucoes->addField(QStringLiteral("DATAHORA"))->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    xEvolucoes = new db::DataSource(Evolucoes, this);
    form->GradeMinhasEvolucoes->setDataSource(xEvolucoes);
    form->GradeMinhasEvolucoes->setColumns({{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 120},
                               {QStringLiteral("CODIGOCPS"), QStringLiteral("Atendimento"), 90},
                               {QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 360},
                               {QStringLiteral("PROFISSAO"), QStringLiteral("Evolução"), 180}});
    form->GradeMinhasEvolucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*form->GradeMinhasEvolucoes);
    // Both properties are set before ligaControles goes through the container, so the field name
    // and the rich text mark are in place when the control is bound.
    form->TextoMinhaEvolucao->setProperty("campo", QStringLiteral("CONTEUDO"));
    form->TextoMinhaEvolucao->setProperty("rico", true);
    registro::ligaControles(form->DivisorMinhasEvolucoes, xEvolucoes);
    // Set after the binding, so the text stays read only whatever the binding did to the control.
    form->TextoMinhaEvolucao->setReadOnly(true);
    connect(form->BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(form->BtnAuditoria, &QPushButton::clicked, this, ui::guarded([this] { BtnAuditoriaClick(); }));
}

void TTodasMinhasEvolucoes::BtnAuditoriaClick()
{
    // Gives an empty string for a closed or empty list, a missing column or a null, so the audit
    // can be asked for with no evolution chosen.
    const auto t = [this](const char* nome) {
        if (!Evolucoes->active() || Evolucoes->isEmpty()) return QString();
        db::Field* f = Evolucoes->findField(QLatin1String(nome));
        return f && !f->isNull() ? f->asString().trimmed() : QString();
    };
    // The order of the arguments matters and the compiler can't check it, as all eight are
    // strings: users and dates go in pairs, then IP with VERSAO, and last IP1 with VERSAO1.
    MostraAuditoria(t("USER1"), t("USER2"), t("DATA1"), t("DATA2"), t("IP"), t("VERSAO"), t("IP1"), t("VERSAO1"));
}

TTodasMinhasEvolucoes::~TTodasMinhasEvolucoes()
{
    // The source is a child, deleted by QObject after this body and after the form. Cutting its
    // signals first keeps a late one from reaching a dialog half destroyed.
    if (xEvolucoes) xEvolucoes->disconnect(this);
}

void TTodasMinhasEvolucoes::abre()
{
    // Closed and opened again on each call, so evolutions written since the last showing appear. A
    // user code that is not a number becomes 0 in the filter.
    Evolucoes->close();
    Evolucoes->setParam(QStringLiteral("USUARIO"), Sessao().UsuarioEmUso.trimmed().toInt());
    Evolucoes->open();
}

// ---------------------------------------------------------------- TPlanoTerapeutico

TPlanoTerapeutico::TPlanoTerapeutico(db::Transaction* tr, QWidget* parent)
    : QWidget(parent), form(std::make_unique<Ui::TPlanoTerapeutico>()), m_tr(tr)
{
    form->setupUi(this);
    setObjectName(QStringLiteral("PlanoTerapeutico"));
    Admissao = new db::Query(SGBD()->Fatura, tr, this);
    Admissao->setObjectName(QStringLiteral("Admissao"));
    // The newest admission note of the attendance.
    Admissao->setSql(QStringLiteral("SELECT FIRST 1 PLANODIAG, PLANOTERAP FROM ADMISSAOMEDICA WHERE CODIGOCPS = :CODIGOCPS "
                                    "ORDER BY DATA DESC, INDICE DESC"));
    xAdmissao = new db::DataSource(Admissao, this);
    registro::ligaControles(form->GroupPlanoDiag, xAdmissao);
    registro::ligaControles(form->GroupPlanoTerap, xAdmissao);
    form->PlanoDiag->setReadOnly(true);
    form->PlanoTerap->setReadOnly(true);

    Planos = new db::DataSet(SGBD()->Fatura, tr, this);
    Planos->setObjectName(QStringLiteral("Planos"));
    Planos->setSql(QStringLiteral("SELECT CODIGOCPS, PLANOFISIO, PLANOENFERMAGEM, PLANOFONO, PLANONUTRICAO FROM CPS1 WHERE CODIGOCPS = :CODIGOCPS"));
    // Only the plans are written (an update of the columns changed, refused
    // when another station changed them meanwhile); the attendance is never
    // included nor deleted here.
    Planos->setModifySql(QStringLiteral("UPDATE CPS1 SET PLANOFISIO = :PLANOFISIO, PLANOENFERMAGEM = :PLANOENFERMAGEM, "
                                        "PLANOFONO = :PLANOFONO, PLANONUTRICAO = :PLANONUTRICAO WHERE CODIGOCPS = :OLD_CODIGOCPS"));
    // The right is asked for when an edit begins and again before the post, so an edit already
    // open doesn't by itself allow a save.
    Planos->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Planos->beforePost = [this](db::DataSet& ds) { ExigeDireitoDeGravar(this, ds); };
    xPlanos = new db::DataSource(Planos, this);
    registro::ligaControles(form->PainelPlanos, xPlanos);
    // The buttons and the state label follow the data source, whichever way an edit begins or
    // ends.
    connect(xPlanos, &db::DataSource::stateChanged, this, [this] { estadoMudou(); });
    connect(form->BtnGravarPlanos, &QPushButton::clicked, this, ui::guarded([this] { GravarClick(); }));
    connect(form->BtnCancelarPlanos, &QPushButton::clicked, this, ui::guarded([this] { CancelarClick(); }));
    // No state change has been signalled yet, so the buttons get their first state by hand.
    estadoMudou();
}

TPlanoTerapeutico::~TPlanoTerapeutico()
{
    // Disconnected before the cancel below, which changes the state and would otherwise call
    // estadoMudou during destruction.
    if (xPlanos) xPlanos->disconnect(this);
    // An edit still open here is dropped, not saved; saving is the work of fecha. Exceptions are
    // swallowed because one leaving a destructor ends the program.
    try {
        if (registro::editando(Planos)) Planos->cancel();
    } catch (...) {
    }
}

void TPlanoTerapeutico::abre(qint64 codigoCps)
{
    // Must come before the parameters change: it saves the open edit under the attendance it was
    // begun on. If that save throws, abre ends here and the page still holds the old attendance.
    fecha();
    Admissao->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    Admissao->open();
    Planos->setParam(QStringLiteral("CODIGOCPS"), codigoCps);
    Planos->open();
    // The four plans can be typed in only when the attendance row was found and the user may
    // alter. Both are checked at each opening, since the row differs from one attendance to the
    // next.
    const bool escreve = !Planos->isEmpty() && DireitoNaJanela(this, "ALTERAR");
    for (ui::DBRichEdit* e : {form->PlanoFisio, form->PlanoEnfermagem, form->PlanoFono, form->PlanoNutricao}) e->setReadOnly(!escreve);
    estadoMudou();
}

void TPlanoTerapeutico::fecha()
{
    // Takes the same path as the save button, with its checks. When it throws, neither dataset is
    // closed and the edit remains for the user to correct or cancel.
    if (registro::editando(Planos)) GravarClick();
    Admissao->close();
    Planos->close();
    estadoMudou();
}

void TPlanoTerapeutico::GravarClick()
{
    // Lets fecha and the button call this freely: with no edit open nothing is written.
    if (!registro::editando(Planos)) return;
    // Asked before the typing is taken and the unit is begun, so a user without the right is
    // stopped with nothing started.
    ExigeDireitoDeGravar(this, *Planos);
    // Runs before the post so that text still in the controls is part of it. A refusal aborts
    // here, before the unit exists.
    if (!registro::gravaDigitacao(form->PainelPlanos, xPlanos)) db::abort();
    // One unit of the record's own transaction: nothing other windows keep pending is committed.
    db::TransactionUnit unidade(m_tr);
    // If the post throws, store is not reached and the unit ends unconfirmed.
    Planos->post();
    unidade.store();
}

void TPlanoTerapeutico::CancelarClick()
{
    if (registro::editando(Planos)) Planos->cancel();
}

void TPlanoTerapeutico::estadoMudou()
{
    const bool editando = registro::editando(Planos);
    form->BtnGravarPlanos->setEnabled(editando);
    form->BtnCancelarPlanos->setEnabled(editando);
    form->EstadoPlanos->setText(editando ? QStringLiteral("Editando...") : QStringLiteral("Navegando..."));
}

// ---------------------------------------------------------------- TProntuarioExtras

TProntuarioExtras::TProntuarioExtras(TCad_Enfermagem* janela) : QObject(janela), m_janela(janela)
{
    setObjectName(QStringLiteral("ProntuarioExtras"));
    // exec blocks until the dialog is closed, so whatever a method does to fill a dialog has to
    // come before its call to mostra.
    mostra = [](QDialog& d) { d.exec(); };

    // "Todas as Minhas Evoluções" in the header, after the attendance pickers.
    if (auto* topo = qobject_cast<QHBoxLayout*>(janela->controle<QWidget>("PanelTop")->layout())) {
        auto* b = new QToolButton;
        b->setObjectName(QStringLiteral("SpeedButton69"));
        b->setText(QStringLiteral("Minhas Evoluções"));
        b->setToolTip(QStringLiteral("Todas as Minhas Evoluções"));
        // indexOf gives -1 when SB2 is not in this layout, and the button then goes to position 0,
        // the first.
        topo->insertWidget(topo->indexOf(janela->controle<QWidget>("SB2")) + 1, b);
        connect(b, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton69Click(); }));
    }

    // "Sinais Vitais" on the common bar and on the assessment's own bar.
    const bool sinais = LeParametro(QStringLiteral("ExibeBotaoEvolSV")) != QLatin1String("N");
    // Makes both vital signs buttons, which differ in object name alone and share one handler.
    // They are hidden when the parameter is "N"; another value, or none, shows them.
    const auto botaoSinais = [this, sinais](const QString& nome) {
        auto* b = new QPushButton(QStringLiteral("Sinais Vitais"));
        b->setObjectName(nome);
        b->setToolTip(QStringLiteral("Imprimir ficha de sinais vitais"));
        b->setVisible(sinais);
        connect(b, &QPushButton::clicked, this, ui::guarded([this] { BtnSinaisClick(); }));
        return b;
    };
    // The button goes in front of the item that precedes Estado: with Estado at 5 it takes
    // position 4. Without std::max a small index would turn negative, and Qt would put the button
    // at the end instead.
    if (auto* base = qobject_cast<QHBoxLayout*>(janela->controle<QWidget>("PanelBottom")->layout()))
        base->insertWidget(std::max(0, base->indexOf(janela->controle<QWidget>("Estado")) - 1), botaoSinais(QStringLiteral("BtnSinais")));
    // The assessment and its bar may be absent, and then this second button is not made. Otherwise
    // it goes before the last item of the bar, or to position 0 in an empty one.
    if (janela->Avaliacao)
        if (auto* barra = janela->Avaliacao->findChild<QFrame*>(QStringLiteral("Panel66")))
            if (auto* h = qobject_cast<QHBoxLayout*>(barra->layout()))
                h->insertWidget(std::max(0, h->count() - 1), botaoSinais(QStringLiteral("BtnSinaisAvaliacao")));

    // "Proj. Ter.": after the other pages, unless the company hides it.
    QTabWidget* paginas = janela->pagina("PageControl1");
    // The page is created even when its tab is to be hidden, because carrega and limpa use the
    // pointer without a null test.
    PlanoTerapeutico = new TPlanoTerapeutico(janela->Transacao, paginas);
    paginas->addTab(PlanoTerapeutico, QStringLiteral("Proj. Ter."));
    paginas->setTabVisible(paginas->indexOf(PlanoTerapeutico), LeParametro(QStringLiteral("ExibeTabProjTeraupeutico")) != QLatin1String("N"));

    // "Impressos": the templates and the documents of the attendance, by the record's rules.
    AbaImpressos = new QWidget;
    AbaImpressos->setObjectName(QStringLiteral("AbaImpressos"));
    auto* layoutImpressos = new QVBoxLayout(AbaImpressos);
    layoutImpressos->setContentsMargins(2, 2, 2, 2);
    Impressos = new TfrImpresso(AbaImpressos);
    Impressos->ModoInternacao();
    Impressos->setObjectName(QStringLiteral("frImpresso1"));
    // The record writes its documents from templates: no manual medication list here.
    Impressos->PageControl1->removeTab(Impressos->PageControl1->indexOf(Impressos->TabManual));
    layoutImpressos->addWidget(Impressos);
    // Inserted at the index of "Proj. Ter.", which moves one place on and stays after it.
    paginas->insertTab(paginas->indexOf(PlanoTerapeutico), AbaImpressos, QStringLiteral("Impressos"));
    // The components the window hosts name their controls on their own ("DBGrid4",
    // "PageControl1"...); those names the window uses elsewhere get the component's
    // prefix, so the window's lookups by name find its own controls. The
    // components reach their controls by pointer.
    for (QWidget* componente : {static_cast<QWidget*>(janela->BancoImagens1), static_cast<QWidget*>(janela->frProntuario1),
                                static_cast<QWidget*>(Impressos)}) {
        if (!componente) continue;
        // Gathered afresh for each component, so it reflects the names already changed for the one
        // before. The whole step needs the pages and buttons above to be in the window already.
        QSet<QString> fora;
        for (QObject* o : janela->findChildren<QObject*>()) {
            auto* w = qobject_cast<QWidget*>(o);
            // The climb starts at the parent and ends null when the object lies outside the
            // component. The component itself would also end null, hence the separate test that
            // leaves it out.
            QObject* dono = o->parent();
            while (dono && dono != componente) dono = dono->parent();
            if (!dono && w != componente && !o->objectName().isEmpty()) fora.insert(o->objectName());
        }
        // A "DBGrid4" inside frImpresso1 becomes "frImpresso1_DBGrid4" if the window has another
        // one outside; a name without a double is left alone. The component needs its own object
        // name before this point, as it is the prefix.
        for (QObject* o : componente->findChildren<QObject*>())
            if (fora.contains(o->objectName())) o->setObjectName(componente->objectName() + QLatin1Char('_') + o->objectName());
    }
}

TProntuarioExtras::~TProntuarioExtras() = default;

void TProntuarioExtras::avisaPaciente(const QString& codigoPac)
{
    if (codigoPac.trimmed().isEmpty()) return;
    // Once per patient: the notice remembers whom it was shown for.
    if (Aviso && Aviso->toolTip() == codigoPac) return;
    // A local query, gone on return, so the patient's row is not held open while the user works.
    db::Query q(SGBD()->Fatura, m_janela->Transacao);
    q.setSql(QStringLiteral("SELECT OBSERVACAOMED, A_NOME FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigoPac.trimmed().toLongLong());
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return;
    // The notice may be rich text with formatting and no words. It is reduced to plain text before
    // the empty test, so such a notice opens no dialog.
    const QString texto = text::plainTextOf(q.field(0)->asString()).trimmed();
    if (texto.isEmpty()) return;
    if (!Aviso) {
        Aviso = new TAvisoProntuario(m_janela);
        Aviso->setObjectName(QStringLiteral("Aviso"));
    }
    // Just the last patient shown is remembered. Notices for patients 10, 20 and 10 again appear
    // three times; if 20 has no notice, the dialog still carries 10 and the return to 10 is
    // silent.
    Aviso->setToolTip(codigoPac);
    // Whose notice it is: the patient read here, not whoever another window shows.
    Aviso->form->w_Nome->setText(q.field(1)->asString().trimmed());
    Aviso->form->MemoAviso->setPlainText(texto);
    mostra(*Aviso);
}

void TProntuarioExtras::SpeedButton69Click()
{
    if (!TodasMinhasEvolucoes) {
        TodasMinhasEvolucoes = new TTodasMinhasEvolucoes(m_janela->Transacao, m_janela);
        TodasMinhasEvolucoes->setObjectName(QStringLiteral("TodasMinhasEvolucoes"));
    }
    // Read again before each showing, since the dialog is kept and would otherwise present the
    // earlier list.
    TodasMinhasEvolucoes->abre();
    mostra(*TodasMinhasEvolucoes);
}

void TProntuarioExtras::BtnSinaisClick()
{
    const QString numero = m_janela->w_Paciente()->text().trimmed();
    if (numero.isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Primeiro Selecione um Paciente"));
        return;
    }
    if (!FiltroSinaisVitaes) {
        FiltroSinaisVitaes = new TFiltroSinaisVitaes(m_janela);
        FiltroSinaisVitaes->setObjectName(QStringLiteral("FiltroSinaisVitaes"));
    }
    // Set on each click because the dialog is reused. The value is the header text that carrega
    // reads as the attendance number.
    FiltroSinaisVitaes->codigopac = numero;
    mostra(*FiltroSinaisVitaes);
}

void TProntuarioExtras::carrega()
{
    QWidget* atual = m_janela->pagina("PageControl1")->currentWidget();
    // An empty or non-numeric header gives 0.
    const qint64 cps = m_janela->w_Paciente()->text().trimmed().toLongLong();
    // Leaving the plans page saves an open edit through fecha. If that save throws, the rest of
    // carrega doesn't run and the documents page is not loaded.
    if (atual == PlanoTerapeutico) PlanoTerapeutico->abre(cps);
    else PlanoTerapeutico->fecha();
    if (atual == AbaImpressos) {
        // A document being written belongs to the attendance it was begun on: saved first.
        if (registro::editando(Impressos->CPSImpresso)) Impressos->BotaoGravarImpressoClick();
        Impressos->Load(static_cast<int>(cps));
        // Tells limpa that the documents were read at least once; until then it leaves them alone.
        m_impressosLidos = true;
        // The attendance's recipe items (the recipe print lists them), read
        // while the page shows; they follow the shared attendance Load stood on.
        db::DataSet* itens = DadosConta()->CPS7;
        // The dataset is shared. The flag is raised only when it was closed and is opened here,
        // which makes this page responsible for closing it.
        if (!itens->active()) {
            itens->open();
            m_itensAbertos = true;
        }
    } else {
        fechaItensReceita();
    }
}

void TProntuarioExtras::fechaItensReceita()
{
    // Only what this page opened: another window's list of the same items stays open.
    if (!m_itensAbertos) return;
    // Lowered before the close, so a second call does nothing. Items being edited stay open, and
    // the page then gives up its claim on them.
    m_itensAbertos = false;
    db::DataSet* itens = DadosConta()->CPS7;
    if (itens->active() && !registro::editando(itens)) itens->close();
}

void TProntuarioExtras::limpa()
{
    // A plan being written belongs to the attendance it was begun on: saved
    // first (a refusal says why); the page never shows it under another number.
    ui::runGuarded([this] { PlanoTerapeutico->fecha(); });
    // Still editing here means the save was refused. runGuarded kept the exception from leaving
    // limpa, and the edit is cancelled so that it can't pass to the next attendance.
    if (registro::editando(PlanoTerapeutico->Planos)) PlanoTerapeutico->Planos->cancel();
    // Closed here as well, because a fecha that threw never reached its own closes.
    PlanoTerapeutico->Admissao->close();
    PlanoTerapeutico->Planos->close();
    if (m_impressosLidos) {
        ui::runGuarded([this] {
            if (registro::editando(Impressos->CPSImpresso)) Impressos->BotaoGravarImpressoClick();
        });
        // As with the plans: a document whose save failed is cancelled, so the close below meets
        // no open edit.
        if (registro::editando(Impressos->CPSImpresso)) Impressos->CPSImpresso->cancel();
        Impressos->CPSImpresso->close();
    }
    fechaItensReceita();
}

