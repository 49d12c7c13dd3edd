/*
 * Shows the rows deleted from an admission's account, read from log tables, and gives a chosen one
 * back by deleting its log row. Liga wires the attendance window's button to Mostra, which passes
 * the attendance code to abre; abre sets the recovery buttons by the user's right and fills the
 * lists. The lists run on the shared Fatura database and its TransFatura transaction. Two of them
 * are details of the deleted treatments list, so reabreTudo opens them after it. A recovery
 * commits, reloads the lists and then reopens the account datasets that were active.
 */
#include "attendance/FDeletados_CPSINT.h"
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/DialogoProprio.h"

namespace {

// The names of the lists come from the logs' own rows: a user or a service
// that is gone no longer hides the deleted row.
const QStringList deletadosSqlTratamento{
    QStringLiteral("SELECT X.LOGNO, X.INTER2NO, X.CODIGOINT, X.TRATAMENTO, X.A_DATA, T.NOME AS NOMETRATAMENTO, U.A_NOME AS USUARIO,"),
    QStringLiteral("  X.DATASINC, X.A_VIA, X.CONVENIO, X.A_HORA, X.FATURA, X.CODIGO, X.PARCELA, X.TIPOGUIA, X.FATURANO"),
    QStringLiteral("FROM XXX_INTER2 X"),
    QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = X.USER2)"),
    QStringLiteral("LEFT JOIN TRATAMENTO T ON (T.TRATAMENTO = X.TRATAMENTO)"),
    QStringLiteral("WHERE X.CODIGOINT = :CPS"),
    QStringLiteral("ORDER BY X.DATASINC DESC, X.LOGNO DESC")};

// Lines of a log (procedures or mat/med): of the deleted treatment chosen
// above (its CODIGOINT and TRATAMENTO come from the master list), or of the
// treatments the admission still has.
QStringList deletadosSqlLinhas(bool matMed, const QString& onde)
{
    // Builds one select for both kinds of line. The log table, the code columns and the joined
    // name table change with matMed, while the name comes out as DESCRICAO in both, so the grids
    // can use one field name. The filter goes in as its own line before the newest-first order;
    // LOGNO decides between rows with the same DATASINC.
    return {QStringLiteral("SELECT X.LOGNO, X.INTER3NO, X.CODIGOINT, X.TRATAMENTO, X.A_DATA, ") +
                (matMed ? QStringLiteral("X.SAIDA, X.CODIGOMM,") : QStringLiteral("X.CODIGOAMB,")) +
                QStringLiteral(" N.A_NOME AS DESCRICAO, U.A_NOME AS USUARIO, X.DATASINC"),
            matMed ? QStringLiteral("FROM X_INTER32 X") : QStringLiteral("FROM X_INTER3 X"),
            QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = X.USER2)"),
            matMed ? QStringLiteral("LEFT JOIN MATMED N ON (N.CODIGOMM = X.CODIGOMM)")
                   : QStringLiteral("LEFT JOIN SERVICOS N ON (N.CODIGOSERV = X.CODIGOSERV)"),
            onde,
            QStringLiteral("ORDER BY X.DATASINC DESC, X.LOGNO DESC")};
}

// The parameter names equal the columns CODIGOINT and TRATAMENTO that the master list selects,
// which is how its current row supplies them. Renaming either side breaks the link.
const QString deletadosDoTratamento = QStringLiteral("WHERE X.CODIGOINT = :CODIGOINT AND X.TRATAMENTO = :TRATAMENTO");
// One row per deleted line however many parts the treatment kind has.
const QString deletadosComTratamento = QStringLiteral(
    "WHERE X.CODIGOINT = :CPS AND EXISTS (SELECT 1 FROM INTER2 I WHERE I.CODIGOINT = X.CODIGOINT AND I.TRATAMENTO = X.TRATAMENTO)");

using deletadosColunas = QList<ui::GridColumn>;

// Each entry is a field name, a caption and a width. The field names must be columns or aliases of
// the select, such as DESCRICAO and USUARIO here.
const deletadosColunas deletadosColunasHonorarios{
    {QStringLiteral("CODIGOINT"), QStringLiteral("CodigoInt"), 70},   {QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 70},
    {QStringLiteral("A_DATA"), QStringLiteral("Lançamento"), 80},     {QStringLiteral("CODIGOAMB"), QStringLiteral("Codigo Proced."), 90},
    {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 220}, {QStringLiteral("USUARIO"), QStringLiteral("Exclusão"), 140},
    {QStringLiteral("DATASINC"), QStringLiteral("Data Exclusão"), 120}};

// Serves both materials grids, since their two queries differ in the filter and not in the
// columns.
const deletadosColunas deletadosColunasMatMed{
    {QStringLiteral("CODIGOINT"), QStringLiteral("CodigoInt"), 70},  {QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 70},
    {QStringLiteral("A_DATA"), QStringLiteral("Lançamento"), 80},    {QStringLiteral("SAIDA"), QStringLiteral("Cod Saida"), 70},
    {QStringLiteral("CODIGOMM"), QStringLiteral("Codigo MatMed"), 90}, {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 220},
    {QStringLiteral("USUARIO"), QStringLiteral("Exclusão"), 140},    {QStringLiteral("DATASINC"), QStringLiteral("Data Exclusão"), 120}};

const deletadosColunas deletadosColunasHonSemTratamento{
    {QStringLiteral("CODIGOINT"), QStringLiteral("CodigoInt"), 70},   {QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 70},
    {QStringLiteral("A_DATA"), QStringLiteral("Exclusão"), 80},       {QStringLiteral("CODIGOAMB"), QStringLiteral("Codigo"), 90},
    {QStringLiteral("DESCRICAO"), QStringLiteral("Procedimento"), 220}, {QStringLiteral("USUARIO"), QStringLiteral("Exclusão"), 140},
    {QStringLiteral("DATASINC"), QStringLiteral("Data"), 120}};

// LOGNO is selected by the query but not shown; recupera still reads it from the current row.
const deletadosColunas deletadosColunasTratamento{
    {QStringLiteral("CODIGOINT"), QStringLiteral("CodigoInt"), 70},     {QStringLiteral("TRATAMENTO"), QStringLiteral("Tratamento"), 70},
    {QStringLiteral("A_DATA"), QStringLiteral("Lançamento"), 80},       {QStringLiteral("NOMETRATAMENTO"), QStringLiteral("Tratamento"), 160},
    {QStringLiteral("USUARIO"), QStringLiteral("Exclusão"), 140},       {QStringLiteral("DATASINC"), QStringLiteral("Data"), 120}};

// A titled panel with a read-only grid over the list, and the list's button.
QWidget* deletadosPainel(QWidget* pai, const QString& titulo, const QString& nome, db::Query* lista, const deletadosColunas& colunas,
                         QPushButton* botao = nullptr)
{
    // The data source and the grid are children of the box and go with it. The query stays with
    // the dialog, which created it.
    auto* caixa = new QGroupBox(titulo, pai);
    auto* lay = new QVBoxLayout(caixa);
    auto* grade = new ui::DBGrid(caixa);
    grade->setObjectName(nome);
    grade->setDataSource(new db::DataSource(lista, caixa));
    grade->setColumns(colunas);
    lay->addWidget(grade);
    if (botao) {
        // The button was created on the dialog and moves into the box of the list it acts on. A
        // list without a button is for viewing.
        botao->setParent(caixa);
        lay->addWidget(botao, 0, Qt::AlignRight);
    }
    return caixa;
}

}  // namespace

// Builds the queries first, then the buttons, then the pages, because each panel takes a query and
// perhaps a button that must already exist. Nothing is opened here: the lists have no admission
// until abre runs.
TFDeletados_CPSINT::TFDeletados_CPSINT(QWidget* dono) : QDialog(dono)
{
    setObjectName(QStringLiteral("FDeletados_CPSINT"));
    setWindowTitle(QStringLiteral("Tela Deletados da Conta"));
    resize(900, 620);
    const auto lista = [this](const QStringList& sql) {
        // All five lists share the transaction that recupera commits, so the reload after a
        // recovery reads the new state.
        auto* q = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
        q->setSql(sql);
        return q;
    };
    delTratamento = lista(deletadosSqlTratamento);
    DelHonTaxas = lista(deletadosSqlLinhas(false, deletadosDoTratamento));
    delmatmed = lista(deletadosSqlLinhas(true, deletadosDoTratamento));
    // Despite the name, this list and the next hold lines whose treatment still exists in INTER2;
    // they fill the second tab.
    HonSemTratamento = lista(deletadosSqlLinhas(false, deletadosComTratamento));
    DelMatmedSemTrat = lista(deletadosSqlLinhas(true, deletadosComTratamento));

    // Takes the handler as a member pointer, so the three buttons share one way of being built and
    // run through the same guard.
    const auto botao = [this](const QString& texto, const QString& nome, void (TFDeletados_CPSINT::*fn)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        connect(b, &QPushButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
        return b;
    };
    BitBtn1 = botao(QStringLiteral("Recuperar Tratamento"), QStringLiteral("BitBtn1"), &TFDeletados_CPSINT::BitBtn1Click);
    BitBtn4 = botao(QStringLiteral("Recuperar Hon/Taxas"), QStringLiteral("BitBtn4"), &TFDeletados_CPSINT::BitBtn4Click);
    BitBtn5 = botao(QStringLiteral("Recuperar MatMeds"), QStringLiteral("BitBtn5"), &TFDeletados_CPSINT::BitBtn5Click);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tratamentos = new QWidget(PageControl1);
    tratamentos->setObjectName(QStringLiteral("TabSheet1"));
    auto* l1 = new QVBoxLayout(tratamentos);
    l1->addWidget(deletadosPainel(tratamentos, QStringLiteral("Tratamentos Deletados"), QStringLiteral("DBGrid1"), delTratamento,
                                  deletadosColunasTratamento, BitBtn1));
    l1->addWidget(deletadosPainel(tratamentos, QStringLiteral("Hono/Taxas Deletados"), QStringLiteral("DBGrid2"), DelHonTaxas,
                                  deletadosColunasHonorarios));
    l1->addWidget(deletadosPainel(tratamentos, QStringLiteral("MatMed Deletados"), QStringLiteral("DBGrid3"), delmatmed, deletadosColunasMatMed));
    PageControl1->addTab(tratamentos, QStringLiteral("Tratamentos"));
    auto* ativos = new QWidget(PageControl1);
    ativos->setObjectName(QStringLiteral("TabSheet2"));
    auto* l2 = new QVBoxLayout(ativos);
    l2->addWidget(deletadosPainel(ativos, QStringLiteral("Hono/Taxas Deletados"), QStringLiteral("DBGrid4"), HonSemTratamento,
                                  deletadosColunasHonSemTratamento, BitBtn4));
    l2->addWidget(deletadosPainel(ativos, QStringLiteral("MatMed Deletados"), QStringLiteral("DBGrid5"), DelMatmedSemTrat,
                                  deletadosColunasMatMed, BitBtn5));
    PageControl1->addTab(ativos, QStringLiteral("Com tratamento Ativo"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);

    // The lines of the deleted treatment chosen above.
    auto* mestre = new db::DataSource(delTratamento, this);
    // The link has to be set before the first open, since these two queries get no CPS parameter
    // and depend on the master's current row.
    DelHonTaxas->setMasterSource(mestre);
    delmatmed->setMasterSource(mestre);
}

// Stores the admission for later reloads and asks for the right once per opening. The three
// buttons get the same state, which recupera tests again through BitBtn1. Without the right the
// lists are still filled for reading.
void TFDeletados_CPSINT::abre(int cps)
{
    m_cps = cps;
    const bool pode = ChecaAcessoPrograma(QStringLiteral("Recuperar Tratamento "), 0, 0, 0, QStringLiteral("P"));
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn5}) b->setEnabled(pode);
    reabreTudo();
}

void TFDeletados_CPSINT::reabreTudo()
{
    // The details close before their master, so they do not follow it while it is being closed and
    // reopened.
    for (db::Query* q : {DelHonTaxas, delmatmed, delTratamento, HonSemTratamento, DelMatmedSemTrat}) q->close();
    for (db::Query* q : {delTratamento, HonSemTratamento, DelMatmedSemTrat}) {
        q->setParam(QStringLiteral("CPS"), m_cps);
        q->open();
    }
    // Opened last, when the master has a current row to take CODIGOINT and TRATAMENTO from.
    DelHonTaxas->open();
    delmatmed->open();
}

// Needs a current row in the list and the right checked by abre; otherwise it returns without a
// message. The table must be the log that the list reads, because the LOGNO taken from one is
// deleted in the other.
void TFDeletados_CPSINT::recupera(db::Query* lista, const QString& tabela)
{
    // Only the row chosen comes back: the others stay in the log.
    if (!lista->active() || lista->isEmpty() || !BitBtn1->isEnabled()) return;
    // Read before anything is reopened, as the reload moves the list off the chosen row.
    const int logno = lista->fieldByName(QStringLiteral("LOGNO"))->asInteger();
    db::Query q;
    NaPrincipal(q);
    // A table name cannot be a bound parameter, so it is put into the text; it comes from the
    // fixed names in the three click handlers. The row number is bound.
    q.setSql(QStringLiteral("DELETE FROM %1 WHERE LOGNO = :LOGNO").arg(tabela));
    q.setParam(QStringLiteral("LOGNO"), logno);
    q.execSQL();
    // Makes the deletion permanent before the lists are read again, and keeps the transaction
    // context going for the datasets open on it.
    SGBD()->TransFatura->commitRetaining();
    reabreTudo();
    // The account pages show the row given back, on the treatment they stood on.
    db::DataSet* partes = DadosInternacao()->Inter2;
    if (partes->active()) {
        // The key is kept because reopening loses the position. An empty dataset leaves it null
        // and the locate is skipped.
        const QVariant parte = partes->isEmpty() ? QVariant() : partes->fieldByName(QStringLiteral("INTER2NO"))->value();
        partes->close();
        partes->open();
        if (!parte.isNull()) partes->locate(QStringLiteral("INTER2NO"), {parte});
    }
    // The account lines are reopened after the treatment has been found again. Datasets that were
    // closed stay closed, so pages not in use load nothing.
    for (db::DataSet* linhas : {DadosInternacao()->Inter3, DadosInternacao()->Inter32})
        if (linhas->active()) {
            linhas->close();
            linhas->open();
        }
}

// Each handler pairs a list with the log table in its FROM clause; keep both in step when one
// changes.
void TFDeletados_CPSINT::BitBtn1Click() { recupera(delTratamento, QStringLiteral("XXX_INTER2")); }
void TFDeletados_CPSINT::BitBtn4Click() { recupera(HonSemTratamento, QStringLiteral("X_INTER3")); }
void TFDeletados_CPSINT::BitBtn5Click() { recupera(DelMatmedSemTrat, QStringLiteral("X_INTER32")); }

namespace deletadosconta {

// Does nothing when no attendance is loaded. The lists are filled before exec, which then blocks
// until the dialog is closed.
void Mostra(TCad_CPS* janela)
{
    db::Query* cps1 = DadosAtendimento()->CPS1;
    if (!cps1->active() || cps1->isEmpty()) return;
    auto* dialogo = ui::dialogoProprio<TFDeletados_CPSINT>(janela);
    dialogo->abre(cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger());
    dialogo->exec();
}

// A window without that button is left as it is. Call it once per window: a second call would add
// a second connection and a click would open the dialog twice.
void Liga(TCad_CPS* janela)
{
    auto* botao = janela->findChild<QPushButton*>(QStringLiteral("SpeedButton63"));
    if (!botao) return;
    botao->setToolTip(QStringLiteral("Auditoria - F12: Tela Deletados da Conta"));
    QObject::connect(botao, &QPushButton::clicked, janela, [janela] { ui::runGuarded([janela] { Mostra(janela); }); });
}

}  // namespace deletadosconta
