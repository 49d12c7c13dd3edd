// The request window's guides and its e-mail to the insurer.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <memory>
#include <vector>

#include "authorizations/EmpresaSolicitante.h"
#include "authorizations/EnvioSolicitacao.h"
#include "authorizations/Ficha_PlanservEEx1.h"
#include "authorizations/Ficha_Tiss2Sol.h"
#include "authorizations/GuiaAutoriza5.h"
#include "authorizations/GuiaSolicitacaoComum.h"
#include "authorizations/SolicitaInter.h"
#include "billing_reports/Ficha_TissSolInternacao.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/BoletimComum.h"
#include "tiss_guides/GuiaSADT.h"
#include "ui_SolicitaInter.h"

// Turns the request open in the window into printed guides or into an e-mail to the insurer. The
// click handlers first have whatever is being typed saved by gravaAntesDeImprimir, then read
// NUMERO and let a guide object build its document from that number, which goes to receita::mostra
// or, for the mail, to enviosol::envia. One path differs: sadtDoAtendimento copies the request's
// items into the attendance and prints the attendance's guide. The guide objects are kept between
// clicks, so a field set for one print is still there at the next and each handler must set again
// the ones it depends on. ligaImpressao has to run before any handler, because it creates the
// holder they all dereference.
class TSolicitaInter::Impressos : public QObject {
public:
    using QObject::QObject;
    // Creates the guide on first use and returns the same object afterwards. The QPointer becomes
    // null by itself if the guide is deleted elsewhere, so the next call makes a new one instead
    // of returning a dangling pointer. The parent is this holder, itself a child of the window,
    // which settles when the guides are destroyed.
    template <class T>
    T* forma(QPointer<T>& p)
    {
        if (!p) p = new T(this);
        return p;
    }
    QPointer<TGuiaAutoriza5> guia5;
    QPointer<TGuiaAutoriza3> guia3;
    QPointer<TFicha_TissSolInternacao> tissInternacao;
    QPointer<TFicha_Tiss2Sol> tiss2Sol;
    QPointer<TFicha_PlanservEEx1> planserv;
    // Not made through forma: escolheSolicitante creates it with the window as its parent. It
    // carries the last chosen Nome and CNPJ from one print to the next.
    QPointer<TEmpresaSolicitante> empresa;
};

namespace {

// True while the dataset holds unsaved input, in a changed row or a new one; a null dataset counts
// as at rest.
bool solImpEditando(const db::DataSet* d) { return d && (d->state() == db::State::Edit || d->state() == db::State::Insert); }

QString solImpTx(db::Query* q, const char* campo) { return guiasol::campo(q, campo); }

db::Database* solImpBanco() { return SGBD()->Fatura; }
db::Transaction* solImpTransacao() { return SGBD()->TransFatura; }

QString solImpEmpresa(const char* campo) { return guiasol::campo(DadosEmpresa()->Empresas, campo); }

// The insurer's provider code for the company, when it has one.
QString solImpCodCred(int convenio)
{
    // Runs in the shared TransFatura transaction. BitBtn3Click replaces an empty result with the
    // company's own CNPJ.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CODCRED FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    q.setParam(QStringLiteral("CONVENIO"), convenio);
    q.open();
    return solImpTx(&q, "CODCRED");
}

}  // namespace

void TSolicitaInter::ligaImpressao()
{
    // Has to exist before the connections below can fire: the handlers use m_impressos without a
    // null check.
    m_impressos = new Impressos(this);
    auto* paginas = new QMenu(m_ui->BitBtn4);
    paginas->setObjectName(QStringLiteral("MenuPaginas"));
    // The menu's label and its argument run on different scales: i = 0 gives "Página 2" with 5, i
    // = 2 gives "Página 4" with 15, and i = 3 gives "Página 5" with 20. numero is captured by
    // value, so each action keeps its own number after the loop ends.
    for (int i = 0; i < 4; ++i) {
        QAction* a = paginas->addAction(QStringLiteral("Página %1").arg(i + 2));
        const int numero = (i + 1) * 5;
        connect(a, &QAction::triggered, this, ui::guarded([this, numero] { OutrasPaginasClick(numero); }));
    }
    // popup takes screen coordinates, hence mapToGlobal; the point (0, height) puts the menu right
    // under the button's lower left corner.
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, [this, paginas] {
        paginas->popup(m_ui->BitBtn4->mapToGlobal(QPoint(0, m_ui->BitBtn4->height())));
    });
    connect(m_ui->Button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { BitBtn3Click(); }));
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, ui::guarded([this] { BitBtn5Click(); }));
    connect(m_ui->BotaoFax, &QPushButton::clicked, this, ui::guarded([this] { BotaoFaxClick(); }));
    // The state insurer's referral guide belongs to that state's installations.
    const bool bahia = solImpEmpresa("UF").toUpper() == QLatin1String("BA");
    // Decided once, when the window is wired: a company whose UF changes later keeps the
    // visibility set here. The button and the checkbox that belongs to it are shown or hidden
    // together.
    m_ui->BitBtn5->setVisible(bahia);
    m_ui->CheckBox4->setVisible(bahia);
    // The insurer guide prints the stored request only.
    const auto navegando = [this] { m_ui->Button1->setEnabled(!solImpEditando(Solicitacao)); };
    // Follows each state change of the request's header only. A procedure or material line being
    // typed leaves Button1 enabled, and conferePrint stores that line before the guide is built.
    connect(dsSolicitacao, &db::DataSource::stateChanged, this, navegando);
    // The signal reports changes only, so the button's first state has to be set by hand.
    navegando();
}

void TSolicitaInter::gravaAntesDeImprimir()
{
    // A header being edited goes through the same path as "Gravar" instead of a bare post, so
    // printing applies the same save as the button does.
    if (solImpEditando(Solicitacao)) {
        ConfirmarClick();
        return;
    }
    // Only a line being typed (the request itself at rest): it is stored,
    // so that the guide and the message print it.
    if (!solImpEditando(Solicitacao2) && !solImpEditando(SolicitaguiaMM)) return;
    // The unit is stored only after gravaLinhasPendentes has returned; an exception raised there
    // leaves the method before store() and so also stops the print that asked for the save.
    db::TransactionUnit unidade(solImpTransacao());
    gravaLinhasPendentes();
    unidade.store();
}

bool TSolicitaInter::conferePrint()
{
    // Saving comes before the checks, so a first procedure still being typed in the grid counts as
    // a requested one. With no request open the answer is false without a message; the two other
    // refusals tell the user and move the focus to the control that needs filling in.
    gravaAntesDeImprimir();
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return false;
    if (solImpTx(Solicitacao, "TIPOGUIA").isEmpty()) {
        ui::error(QStringLiteral("Impossível imprimir sem Tipo de Solicitação selecionado"));
        m_ui->w_TIPOGUIA->setFocus();
        return false;
    }
    if (!Solicitacao2->active() || Solicitacao2->isEmpty()) {
        ui::error(QStringLiteral("Impossível imprimir sem nenhum procedimento solicitado"));
        m_ui->GridProcedimentos->setFocus();
        return false;
    }
    return true;
}

void TSolicitaInter::escolheSolicitante()
{
    // Created even when the escolheEmpresa hook answers in place of the dialog, because the
    // callers read Nome and CNPJ from this object right after the call.
    if (!m_impressos->empresa) m_impressos->empresa = new TEmpresaSolicitante(this);
    TEmpresaSolicitante* e = m_impressos->empresa;
    if (escolheEmpresa) {
        // The hook writes into local strings that are copied only when it returns true, so a
        // cancelled choice cannot leave half a change in the kept company.
        QString nome, cnpj;
        if (escolheEmpresa(nome, cnpj)) {
            e->Nome = nome;
            e->CNPJ = cnpj;
        }
        return;
    }
    // The dialog's result is not passed on: the callers use whatever Nome and CNPJ the object
    // holds afterwards.
    e->exec();
}

void TSolicitaInter::Button1Click()
{
    if (!conferePrint()) return;
    const int numero = solImpTx(Solicitacao, "NUMERO").toInt();
    const bool direto = m_ui->CheckBox2->isChecked();
    // With this parameter at "S" the other guide is printed and the requesting company is never
    // asked for; the choice of company below belongs to TGuiaAutoriza3 alone.
    if (parametro(QStringLiteral("GuiaAutoriza5")) == QLatin1String("S")) {
        TGuiaAutoriza5* g = m_impressos->forma(m_impressos->guia5);
        g->w_Assinatura = true;
        receita::mostra(g->Documento(numero), direto);
        return;
    }
    TGuiaAutoriza3* g = m_impressos->forma(m_impressos->guia3);
    g->w_Assinatura = true;
    // Set on every print because the same TGuiaAutoriza3 object also serves the physician's report
    // and the e-mail, which both set it to false.
    g->MudarEmpresa = parametro(QStringLiteral("DadosEmpresaDiferente")) == QLatin1String("S");
    if (g->MudarEmpresa) {
        escolheSolicitante();
        g->QRLabel44 = m_impressos->empresa->Nome;
        g->QRLabel49 = empresasol::mascaraCnpj(m_impressos->empresa->CNPJ);
    }
    receita::mostra(g->Documento(numero), direto);
}

void TSolicitaInter::BitBtn3Click()
{
    if (!conferePrint()) return;
    const int numero = solImpTx(Solicitacao, "NUMERO").toInt();
    const QString tipo = solImpTx(Solicitacao, "TIPOGUIA");
    // Applies to the admission guide, the SP/SADT request guide and the physician's report. The
    // branch through sadtDoAtendimento reads CheckBox3 instead.
    const bool direto = m_ui->CheckBox1->isChecked();
    const bool outraEmpresa = parametro(QStringLiteral("DadosEmpresaDiferente")) == QLatin1String("S");
    // The kind of request is tested before the parameter: a type "1" request prints the admission
    // guide even where FichaTiss2NaSolicitacao is "S".
    if (tipo == QLatin1String("1") || tipo == QLatin1String("2")) {
        // Admissions and their extensions: the TISS admission request guide.
        TFicha_TissSolInternacao* g = m_impressos->forma(m_impressos->tissInternacao);
        // The answer is inverted: "no" to printing the contractor's data means a guide with that
        // part left blank.
        g->emBranco = !ui::confirm(QStringLiteral("Deseja imprimir os dados do contratado?"));
        g->Assinatura = guiasol::assinaturaPerguntada(solImpTx(Solicitacao, "MEDRESP"), QStringLiteral("RUBRICA"));
        const QString empresa = solImpEmpresa("RAZAOSOCIAL");
        g->MudarEmpresa = outraEmpresa;
        if (!outraEmpresa) {
            // A cancelled box keeps what it proposed.
            // A text typed for this print carries a "*" in front, which the guide takes off.
            g->nomecontratadosol = QLatin1Char('*') + ui::inputBox(QStringLiteral("Contratado"), QStringLiteral("Nome"), empresa).value_or(empresa);
            // The box is labelled CNPJ but proposes the insurer's provider code first, and the
            // CNPJ only when there is no code. With a CODCRED of 123, accepting or cancelling the
            // box both give "*123".
            QString cnpj = solImpCodCred(solImpTx(Solicitacao, "CONVENIO").toInt());
            if (cnpj.isEmpty()) cnpj = solImpEmpresa("CNPJ");
            g->w_CNPJ = QLatin1Char('*') + ui::inputBox(QStringLiteral("Contratado"), QStringLiteral("CNPJ"), cnpj).value_or(cnpj);
        } else {
            escolheSolicitante();
            // Two companies appear here: the chosen one goes into cnpj and nomeprestador, while
            // w_CNPJ and nomecontratadosol keep the installation's own data. Nothing was typed in
            // a box, so no "*" is put in front.
            g->cnpj = empresasol::mascaraCnpj(m_impressos->empresa->CNPJ);
            g->w_CNPJ = solImpEmpresa("CNPJ");
            g->nomeprestador = m_impressos->empresa->Nome;
            g->nomecontratadosol = empresa;
        }
        receita::mostra(g->Documento(numero), direto);
    } else if (parametro(QStringLiteral("FichaTiss2NaSolicitacao")) == QLatin1String("S")) {
        sadtDoAtendimento();
    } else {
        // Exams, therapies and specialist consultations: the SP/SADT request guide.
        TFicha_Tiss2Sol* g = m_impressos->forma(m_impressos->tiss2Sol);
        // OutrasPaginasClick leaves its number in this same kept object. Without the reset, a
        // print after "Página 3" would still carry 10.
        g->NumPagina = 0;
        g->MudarEmpresa = false;
        g->Assinatura = guiasol::assinaturaPerguntada(solImpTx(Solicitacao, "MEDRESP"), QStringLiteral("RUBRICA"));
        receita::mostra(g->Documento(numero), direto);
        m_ui->BitBtn3->setFocus();
    }
    // Asked after all three branches above, whichever guide was chosen.
    if (ui::showMessage(ui::MsgKind::Information, QStringLiteral("Deseja Imprimir também um relatório médico?"), ui::Buttons::YesNo) ==
        ui::Answer::Yes) {
        // The physician's report heads with the insurer's company, when it has one.
        TGuiaAutoriza3* r = m_impressos->forma(m_impressos->guia3);
        r->w_Assinatura = true;
        r->MudarEmpresa = false;
        receita::mostra(r->Documento(numero, true), direto);
    }
}

int TSolicitaInter::importaNoAtendimento(int cps)
{
    // What the request stores (the checks saved what was being typed).
    db::Query itens(solImpBanco(), solImpTransacao());
    // The left join keeps items that have no SERVICOS row; their A_TIPO is null and matches none
    // of the excluded letters, so they remain candidates.
    itens.setSql(QStringList{QStringLiteral("SELECT S2.CODIGOAMB, S2.CODIGOSERV, S2.QUANTIDADE, S2.PROCEDIMENTO, SV.A_TIPO FROM SOLICITAGUIA2 S2"),
                             QStringLiteral("LEFT JOIN SERVICOS SV ON (SV.CODIGOSERV = S2.CODIGOSERV)"),
                             QStringLiteral("WHERE S2.CODIGOCPS2 = :NUMERO ORDER BY S2.INDICE")});
    itens.setParam(QStringLiteral("NUMERO"), solImpTx(Solicitacao, "NUMERO").toInt());
    itens.open();
    struct Item {
        QString codigo, nome;
        QVariant servico, quantidade;
    };
    // Consultations, rates, nebulisation, rentals and daily rates are not
    // authorised as SP/SADT items.
    static const QStringList fora{QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("D")};
    std::vector<Item> candidatos;
    for (; !itens.eof(); itens.next()) {
        const QString codigo = solImpTx(&itens, "CODIGOAMB");
        // The code is the key of the duplicate check below, so an item without one cannot be
        // imported. The two fixed codes are left out whatever their A_TIPO.
        if (codigo.isEmpty() || codigo == QLatin1String("10101012") || codigo == QLatin1String("00010014")) continue;
        if (fora.contains(solImpTx(&itens, "A_TIPO"))) continue;
        // Copied out so that the query can be closed before the attendance is locked. Service and
        // quantity stay variants, so a null is inserted as null and not as 0; the name serves only
        // the failure warning.
        candidatos.push_back({codigo, solImpTx(&itens, "PROCEDIMENTO"), itens.fieldByName(QStringLiteral("CODIGOSERV"))->value(),
                              itens.fieldByName(QStringLiteral("QUANTIDADE"))->value()});
    }
    itens.close();
    if (candidatos.empty()) return 0;
    // The attendance's row is held until the items are stored: two stations
    // printing the same request never add a code twice.
    db::TransactionUnit unidade(solImpTransacao());
    // WITH LOCK makes Firebird hold the row for this transaction from the fetch on, so the lock
    // must come before the search for existing codes. An attendance that does not exist yields no
    // row, and nothing is imported.
    db::Query trava(solImpBanco(), solImpTransacao());
    trava.setSql(QStringLiteral("SELECT CODIGOCPS FROM CPS1 WHERE CODIGOCPS = :CPS WITH LOCK"));
    trava.setParam(QStringLiteral("CPS"), cps);
    trava.open();
    if (trava.isEmpty()) return 0;
    int importados = 0;
    bool direito = false;
    for (const Item& i : candidatos) {
        // Searched anew for each item, inside the same transaction, so it also sees the rows this
        // loop has just inserted. A request listing one code twice, with quantities 2 and 3, gets
        // a single row with the quantity 2.
        db::Query ja(solImpBanco(), solImpTransacao());
        ja.setSql(QStringLiteral("SELECT FIRST 1 1 FROM CPSAUTSOL WHERE CODIGOCPS = :CPS AND CODIGOAMB = :CODIGO"));
        ja.setParam(QStringLiteral("CPS"), cps);
        ja.setParam(QStringLiteral("CODIGO"), i.codigo);
        ja.open();
        if (!ja.isEmpty()) continue;
        ja.close();
        // The right is demanded once, and only when there is something to add: printing again a
        // request already imported does not ask for it.
        if (!direito) {
            ExigeDireito(this, "INCLUIR");
            direito = true;
        }
        try {
            // Each insertion has a unit of its own, so a refused item is reported and the loop
            // goes on to the next. An Abort is the exception: it is passed on and leaves the
            // method before the outer store.
            db::TransactionUnit item(solImpTransacao());
            db::Query ins(solImpBanco(), solImpTransacao());
            ins.setSql(QStringLiteral("INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB, CODIGOSERV, QUANTSOL, QUANTAUT) "
                                      "VALUES (:CPS, :CODIGO, :SERVICO, :QUANT, :QUANT)"));
            ins.setParam(QStringLiteral("CPS"), cps);
            ins.setParam(QStringLiteral("CODIGO"), i.codigo);
            ins.setParam(QStringLiteral("SERVICO"), i.servico);
            // One parameter fills both QUANTSOL and QUANTAUT, so the authorised quantity starts
            // equal to the requested one: 3 asked for gives 3 and 3.
            ins.setParam(QStringLiteral("QUANT"), i.quantidade);
            ins.execSQL();
            item.store();
            ++importados;
        } catch (const db::Abort&) {
            throw;
        } catch (...) {
            os::logSwallowed("TSolicitaInter::importaNoAtendimento");
            ui::warning(QStringLiteral("Erro na importação do procedimento/serviço: ") + i.nome.trimmed() + QStringLiteral(" para solicitação."));
        }
    }
    unidade.store();
    // The attendance window's page follows what was added.
    if (importados > 0) {
        db::DataSet* sol = DadosAtendimento()->CPSAutSol;
        // Refreshed only in Browse state, so that a row the user is typing in the attendance
        // window is left alone.
        if (sol && sol->active() && sol->state() == db::State::Browse) sol->refresh();
    }
    return importados;
}

void TSolicitaInter::sadtDoAtendimento()
{
    // The request's attendance; the current one for a request without.
    int cps = solImpTx(Solicitacao, "CODIGOCPS").toInt();
    db::DataSet* atual = DadosAtendimento()->CPS1;
    // A blank or non-numeric CODIGOCPS converts to 0, so it takes the same fallback as a request
    // stored without an attendance.
    if (cps <= 0 && atual->active() && !atual->isEmpty()) cps = atual->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger();
    if (cps <= 0) {
        ui::error(QStringLiteral("Solicitação sem atendimento: não há guia SP/SADT a imprimir."));
        return;
    }
    // The import comes before the guide is built, as the guide is made from the attendance and not
    // from the request. A return of 0 is no failure: the codes may all have been there already.
    if (importaNoAtendimento(cps) > 0) ui::warning(QStringLiteral("Procedimentos/Serviços importado para solicitação"));

    db::Query a(solImpBanco(), solImpTransacao());
    a.setSql(QStringLiteral("SELECT TOTALMATMED, (SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :CPS) AS ITENS, "
                            "(SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :CPS AND COBRAR = 'N') AS NAOCOBRAR FROM CPS1 WHERE CODIGOCPS = :CPS"));
    a.setParam(QStringLiteral("CPS"), cps);
    a.open();
    // The total and the item count decide about materials. A total of 0 prints none and asks
    // nothing. A total of 50 with perguntatmatmed at "N" prints them unasked for 3 items, but asks
    // for a single item. A missing attendance row reads as zeros and takes the first case.
    const double totalMatMed = a.isEmpty() ? 0 : a.fieldByName(QStringLiteral("TOTALMATMED"))->asFloat();
    const int itens = a.isEmpty() ? 0 : a.fieldByName(QStringLiteral("ITENS"))->asInteger();
    const bool naoCobrar = !a.isEmpty() && a.fieldByName(QStringLiteral("NAOCOBRAR"))->asInteger() > 0;
    a.close();

    // The attendance's guide in the older SP/SADT layout, of every
    // professional, under the attendance's responsible one.
    TFichaTissSADT guia(TFichaTissSADT::Layout::Tiss2, this);
    // This guide is a local object, unlike the kept ones, so its filters start fresh at every
    // print. It is destroyed on leaving the method, before its parent window.
    guia.atendimento = cps;
    guia.w_MedResp = 0;
    guia.semExecutados = parametro(QStringLiteral("FichaTissSolAutorizacao")) == QLatin1String("S");
    guia.filtro.medico = 0;
    guia.filtro.cobrar = {QStringLiteral("S")};
    guia.filtro.semMarca = true;
    guia.filtro.valorMinimo = true;
    // The question appears only when the attendance has an item with COBRAR = 'N'. A yes widens
    // the filter to all items and also lifts the minimum value condition.
    if (naoCobrar && ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja imprimir também os itens marcados para nao cobrar?"),
                                     ui::Buttons::YesNo) == ui::Answer::Yes) {
        guia.filtro.todosItens = true;
        guia.filtro.valorMinimo = false;
    }
    // Materials: none without a total; with one, by the question, unless the
    // company leaves it out for an attendance of several items.
    if (totalMatMed <= 0) guia.filtro.matMed = FiltroGuiaSADT::MatMed::Nenhum;
    else if (parametro(QStringLiteral("perguntatmatmed")) == QLatin1String("N") && itens > 1)
        guia.filtro.matMed = FiltroGuiaSADT::MatMed::Cobrados;
    else
        guia.filtro.matMed = ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Deseja imprimir as totalizações do MatMed?"), ui::Buttons::YesNo) ==
                                     ui::Answer::Yes
                                 ? FiltroGuiaSADT::MatMed::Cobrados
                                 : FiltroGuiaSADT::MatMed::Nenhum;
    receita::mostra(guia.Documento(), m_ui->CheckBox3->isChecked());
}

void TSolicitaInter::OutrasPaginasClick(int numPagina)
{
    if (!conferePrint()) return;
    TFicha_Tiss2Sol* g = m_impressos->forma(m_impressos->tiss2Sol);
    // Stays in the kept guide after this print; BitBtn3Click puts it back to 0 before printing the
    // first page.
    g->NumPagina = numPagina;
    g->Assinatura = guiasol::assinaturaPerguntada(solImpTx(Solicitacao, "MEDRESP"), QStringLiteral("RUBRICA"));
    // The chosen company is honoured on these pages, while BitBtn3Click sets MudarEmpresa to false
    // for the same guide.
    g->MudarEmpresa = parametro(QStringLiteral("DadosEmpresaDiferente")) == QLatin1String("S");
    if (g->MudarEmpresa) {
        escolheSolicitante();
        g->RAZAOSOCIAL = m_impressos->empresa->Nome;
        g->w_CNPJSol = empresasol::mascaraCnpj(m_impressos->empresa->CNPJ);
    }
    receita::mostra(g->Documento(solImpTx(Solicitacao, "NUMERO").toInt()), m_ui->CheckBox3->isChecked());
}

void TSolicitaInter::BitBtn5Click()
{
    // Saves without the checks of conferePrint: this guide prints even without a kind of request
    // or any procedure.
    gravaAntesDeImprimir();
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    TFicha_PlanservEEx1* g = m_impressos->forma(m_impressos->planserv);
    receita::mostra(g->Documento(solImpTx(Solicitacao, "NUMERO").toInt()), m_ui->CheckBox4->isChecked());
}

void TSolicitaInter::BotaoFaxClick()
{
    ExigeDireito(this, "ALTERAR");
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    // The kind of request is checked before saving, so a refusal here stores nothing. The
    // procedures are checked only after the save, when a line being typed has become a row.
    if (solImpTx(Solicitacao, "TIPOGUIA").isEmpty()) {
        ui::error(QStringLiteral("Impossível enviar sem Tipo de Solicitação selecionado"));
        m_ui->w_TIPOGUIA->setFocus();
        return;
    }
    // Read before the save, which ends the editing state; afterwards there would be no telling
    // that a line had been pending.
    const bool itemEditando = solImpEditando(Solicitacao2);
    gravaAntesDeImprimir();
    if (itemEditando) ui::information(QStringLiteral("Solicitação Gravada com Sucesso.\r        Aguarde o Envio        "));
    if (!Solicitacao2->active() || Solicitacao2->isEmpty()) {
        ui::error(QStringLiteral("Impossível enviar E-MAIL sem nenhum procedimento solicitado"));
        m_ui->GridProcedimentos->setFocus();
        return;
    }
    const int numero = solImpTx(Solicitacao, "NUMERO").toInt();
    // What is sent is read from the stored request, not from the window.
    TGuiaAutoriza3* g = m_impressos->forma(m_impressos->guia3);
    // This is the guide's own query, not the window's dataset of the same name. Closing it before
    // setting the number makes open() read the row again.
    db::Query* s = g->Solicitacao;
    s->close();
    s->setParam(QStringLiteral("NUMERO"), numero);
    s->open();
    if (s->isEmpty()) return;
    // A request with OPME text ends here: no message goes to the insurer and no item is marked as
    // sent.
    if (!solImpTx(s, "OPME").isEmpty()) {
        s->close();
        ui::warning(QStringLiteral("Solicitação de OPME enviado para Controle de Autorização."));
        return;
    }
    const QString paciente = solImpTx(s, "A_NOME");
    const QString matricula = solImpTx(s, "MATRICULA");
    const int convenio = solImpTx(s, "CONVENIO").toInt();
    s->close();
    const enviosol::Contato contato = enviosol::contatoAutorizacao(convenio);
    // An insurer without a contact is a normal end with a notice, whereas a contact without an
    // address is an error the user has to settle. In both cases the items stay unmarked.
    if (!contato.existe) {
        ui::information(QStringLiteral("Solicitação encaminhada."));
        return;
    }
    if (contato.email.isEmpty()) {
        ui::error(QStringLiteral("Impossível enviar sem email destino"));
        return;
    }
    // Only the items the insurer must authorise go in the guide.
    g->Solicitacao2->setSqlLine(6, guiasol::condicaoSoAutorizaveis());
    g->w_Assinatura = true;
    g->MudarEmpresa = false;
    report::Document doc;
    // The condition sits in the SQL of a kept guide that Button1Click and the physician's report
    // also use. It must be taken out on success and on failure alike, or their next print would
    // list only the items needing authorisation.
    try {
        doc = g->Documento(numero);
    } catch (...) {
        g->Solicitacao2->setSqlLine(6, QString());
        throw;
    }
    g->Solicitacao2->setSqlLine(6, QString());
    // No pages means no item was left for the insurer to authorise, so nothing is mailed or
    // marked.
    if (doc.pages.empty()) {
        ui::information(QStringLiteral("Solicitação encaminhada com sucesso para setor de autorização interno"));
        return;
    }
    const enviosol::Conta conta = enviosol::contaDaEmpresa();
    // The items are marked as sent only once the message went: a failed
    // send has been told (EnviaEmail) and leaves every item as it was.
    enviosol::envia(conta, contato.email, enviosol::corpo(paciente, matricula, NomeUsuarioLogado(), conta.empresa, false), doc,
                    enviosol::nomeArquivo(paciente, QString::number(numero)));
    enviosol::marcaEnviados(numero);
    // marcaEnviados is given only the request's number, so the open dataset is read again to show
    // the marks in the grid.
    Solicitacao2->close();
    Solicitacao2->open();
    ui::information(QStringLiteral("Email enviado com sucesso!"));
}
