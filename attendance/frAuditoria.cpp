/*
 * Shows the lines of an admission's account by treatment for auditing, and keeps stored versions
 * of that account. Inter2 holds the treatments and drives detail datasets through xInter2, while
 * CPSAuditoria drives its own items. CarregaCPS is the entry: it sets the period, reads the
 * treatments and lets PaginaMuda prepare the tab. From there the ticks, the charge box and the
 * dates lead to FiltraLinhas, which rewrites a reserved line of the SQL text and reads again.
 * m_carregando is raised while the code itself changes those controls, so that their signals do
 * not filter.
 */
#include "attendance/frAuditoria.h"
#include "platform/ui/NomesControles.h"

#include <algorithm>
#include <iterator>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/frAuditoriaListas.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_frAuditoria.h"

namespace {

// The values are the tab positions of PageControl1, so moving a tab on the form means moving its
// entry here. The stored default tab counts the same tabs from 1.
enum AbaAuditoria { AbaProcedimento = 0, AbaMatMed, AbaKit, AbaAuditaProc, AbaAjuste, AbaContas };

// Commits whatever is pending on the shared TransFatura, not only the rows of this frame. The
// retaining form keeps the transaction going, so the open datasets can still be used afterwards.
void auditoriaCommit() { SGBD()->TransFatura->commitRetaining(); }

// A user text that is not a number gives 0, and 0 is then what gets stamped on or compared with
// the records.
int auditoriaUsuario() { return Sessao().UsuarioEmUso.trimmed().toInt(); }

// The visible text and the code are kept apart: the code goes into UserRole, which is where the
// marking and filtering helpers look for it. Entries start unticked.
void auditoriaEnche(QListWidget* lista, const QList<auditoria::Codigo>& codigos)
{
    lista->clear();
    for (const auto& c : codigos) {
        auto* item = new QListWidgetItem(c.entrada, lista);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, c.codigo);
    }
}

// Each entry that changes emits itemChanged, so callers raise m_carregando around this once the
// filter is connected.
void auditoriaMarca(QListWidget* lista, bool marcar)
{
    for (int i = 0; i < lista->count(); ++i) lista->item(i)->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}

// Ticks the entry whose code is the value.
void auditoriaMarcaCodigo(QListWidget* lista, const QString& codigo)
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->data(Qt::UserRole).toString() == codigo) lista->item(i)->setCheckState(Qt::Checked);
}

// The codes of the entries not ticked.
QStringList auditoriaDesmarcados(QListWidget* lista)
{
    // FiltraLinhas excludes these codes instead of including the ticked ones. An empty result
    // therefore means that no kind is filtered out.
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() != Qt::Checked) r << lista->item(i)->data(Qt::UserRole).toString();
    return r;
}

// Each column of a grid: its field and title.
QList<ui::GridColumn> auditoriaColunas(std::initializer_list<std::pair<const char*, const char*>> colunas)
{
    // Titles carry accents and are decoded as UTF-8, while field names are plain ASCII.
    QList<ui::GridColumn> r;
    for (const auto& [campo, titulo] : colunas) r.append({QLatin1String(campo), QString::fromUtf8(titulo), 0});
    return r;
}

}  // namespace

TfrAuditoria::TfrAuditoria(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::frAuditoria>())
{
    ui->setupUi(this);
    // Its form repeats names of the attendance window (PageControl2, BitBtn3…).
    ui::marcaEscopoProprio(this);
    // The order matters: liga hands the datasets to the grids and copies their pointers,
    // AjustaCPSItem among them, into the sort handlers. They have to exist by then.
    criaDataSets();
    criaAjuste();
    criaMenus();
    liga();
    ligaAjuste();
}

TfrAuditoria::~TfrAuditoria()
{
    // No dataset speaks to the frame's handlers while it goes, and the
    // details let go of their masters while both still exist.
    for (db::DataSource* fonte : findChildren<db::DataSource*>()) fonte->disconnect(this);
    // Details come before their masters in this list, as CPSAUDITORIAITEM does before
    // CPSAuditoria. The casts give the braced list a single element type.
    for (db::Query* q : {static_cast<db::Query*>(AjustaCPSItem), static_cast<db::Query*>(AjustaCPS), CPSAUDITORIAITEM,
                         static_cast<db::Query*>(CPSAuditoria), static_cast<db::Query*>(CPSAUDTRAVA), KitMatMed, Inter32, Inter3})
        q->setMasterSource(nullptr);
}

void TfrAuditoria::criaDataSets()
{
    db::Database* bd = SGBD()->Fatura;
    db::Transaction* tr = SGBD()->TransFatura;

    Inter2 = new db::DataSet(bd, tr, this);
    Inter2->setObjectName(QStringLiteral("Inter2"));
    Inter2->setSql(QStringList{
        QStringLiteral("SELECT Inter2.INTER2NO, Inter2.CODIGOINT, Inter2.TRATAMENTO, Inter2.A_VIA, Inter2.A_DATA, Inter2.A_HORA,  "
                       "Inter2.TOTAL, Inter2.TIPOGUIA, Inter2.MARCADO, Inter2.A_DATAFIM, Inter2.A_ENVIO, Inter2.PARCELA, "
                       "Inter2.FATURANO, Inter2.TRAVADIA, Inter2.ALTAAUDITOR, Tratamento.NOME, Tratamento.A_CODAMB, "
                       "Inter2.Convenio, Inter2.FATURA"),
        QStringLiteral("FROM INTER2"), QStringLiteral("INNER JOIN TRATAMENTO ON  (Inter2.TRATAMENTO = Tratamento.TRATAMENTO)  "),
        QStringLiteral("WHERE CODIGOINT = :CODIGOCPS"), QStringLiteral("ORDER BY Inter2.A_DATA"), QStringLiteral("ASC")});
    // The join makes the other columns read only in practice: a post stores just TRAVADIA and
    // ALTAAUDITOR, found by the key the row had when it was read.
    Inter2->setModifySql(QStringLiteral("update INTER2 set TRAVADIA = :TRAVADIA, ALTAAUDITOR = :ALTAAUDITOR where INTER2NO = :OLD_INTER2NO"));
    Inter2->afterPost = [](db::DataSet&) { auditoriaCommit(); };
    xInter2 = new db::DataSource(Inter2, this);

    Inter3 = new db::Query(bd, tr, this);
    Inter3->setObjectName(QStringLiteral("Inter3"));
    Inter3->setSql(QStringList{
        QStringLiteral("SELECT Inter3.A_DATA, Inter3.A_HORA, Inter3.CODIGOAMB, Servicos.A_NOME, Servicos.A_TIPO, Inter3.A_MEDICOS, "
                       "Medicos.A_NOME AS NOMEMEDICO, Inter3.QUANTIDADE, Inter3.A_QUANTIDADE, Inter3.VALOR, Inter3.LIQUIDO, "
                       "Inter3.DHE, Inter3.SENHA, Inter3.CODESP, Inter3.COBRAR, Inter3.GLOSATIPO, Inter3.GLOSATIPO2, "
                       "Inter3.USER1, Inter3.USER2, Inter3.DATA1, Inter3.DATA2, Inter3.A_FILME, Inter3.DATAINICIO, "
                       "Inter3.DATAFIM, Inter3.TIPOCOB, Inter3.UNIDADENEGOCIO, Inter3.IP, Inter3.IP1, Inter3.VERSAO, "
                       "Inter3.VERSAO1, Inter3.RSGLOSA, Inter3.TECNICA, Inter3.GRAUPARTICIPACAO, Inter3.HORAFINAL, "
                       "Inter3.INTER3NO"),
        QStringLiteral("FROM INTER3 Inter3"), QStringLiteral("LEFT JOIN SERVICOS Servicos ON (Servicos.CODIGOSERV = Inter3.CODIGOSERV)"),
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = Inter3.A_MEDICOS)"),
        QStringLiteral("WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO"), QString(),
        QStringLiteral("ORDER BY Inter3.INTER3NO"), QStringLiteral("ASC")});
    Inter3->setMasterSource(xInter2);

    // Laid out line for line like Inter3, with the free line at 5 and the order at 6 and 7, so the
    // filter and the sort use the same positions for both.
    Inter32 = new db::Query(bd, tr, this);
    Inter32->setObjectName(QStringLiteral("Inter32"));
    Inter32->setSql(QStringList{
        QStringLiteral("SELECT Inter32.INTER3NO, Inter32.A_DATA, Inter32.A_HORA, Inter32.CODIGOMM, MatMed.A_NOME, MatMed.A_CODAMB, "
                       "Inter32.QUANTIDADE, Inter32.VALOR, Inter32.TOTAL, Inter32.SAIDA, Inter32.COBRAR, Inter32.GLOSATIPO, "
                       "Inter32.GLOSATIPO2, Inter32.BRASINDICE, MatMed.BRASINDICE BRASINDICE2, MatMed.SIMPRO, "
                       "Inter32.A_MEDICOS, Medicos.A_NOME AS NOMEMEDICO, Inter32.USER1, Inter32.DATA1, Inter32.USER2, Inter32.DATA2"),
        QStringLiteral("FROM INTER32 Inter32"), QStringLiteral("LEFT JOIN MATMED MatMed ON (MatMed.CODIGOMM = Inter32.CODIGOMM)"),
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = Inter32.A_MEDICOS)"),
        QStringLiteral("WHERE CODIGOINT = :CODIGOINT AND TRATAMENTO = :TRATAMENTO"), QString(),
        QStringLiteral("ORDER BY Inter32.INTER3NO"), QStringLiteral("ASC")});
    Inter32->setMasterSource(xInter2);

    // A kit counts on a day as often as all of its items were charged.
    KitMatMed = new db::Query(bd, tr, this);
    KitMatMed->setObjectName(QStringLiteral("KitMatMed"));
    // A charged line joins only when kit, item and quantity all agree, so a line with a changed
    // quantity does not count towards the kit. With a kit of 4 items and 8 matching lines on a
    // day, Qtde is 8 / 4 = 2. The filter line is 4 here, because it has to stand before the group
    // by.
    KitMatMed->setSql(QStringList{
        QStringLiteral("select Inter32.a_data, pacote2.pacote, pacote1.nome, count(*)/(select count(*) from pacote2 p2 where "
                       "p2.pacote = pacote2.pacote) Qtde, sum(inter32.total) Total from inter32"),
        QStringLiteral("inner join pacote2 on (cast(pacote2.pacote as varchar(11)) = inter32.pacote and pacote2.codigo = "
                       "inter32.codigomm and pacote2.quantidade = inter32.quantidade)"),
        QStringLiteral("inner join pacote1 on (pacote1.pacote = pacote2.pacote)"),
        QStringLiteral("where inter32.codigoint = :codigoint and inter32.tratamento = :tratamento"), QString(),
        QStringLiteral("group by 1,2,3"), QStringLiteral("order by 1,2"), QStringLiteral("ASC")});
    KitMatMed->setMasterSource(xInter2);

    // Audited codes: never removed, only marked deleted.
    CPSAUDTRAVA = new db::DataSet(bd, tr, this);
    CPSAUDTRAVA->setObjectName(QStringLiteral("CPSAUDTRAVA"));
    // The parameter is named after the master's column, CODIGOINT, although this table calls it
    // CODIGOCPS. DELETADO is tested for null as well, since in SQL a null is not different from
    // 'S' and unmarked rows would vanish.
    CPSAUDTRAVA->setSql(QStringList{
        QStringLiteral("SELECT INDICE, CODIGOCPS, CODIGOAMB, DATA, USER1, DATAUSER1, USER2, DATAUSER2 FROM CPSAUDTRAVA"), QString(),
        QStringLiteral("WHERE CODIGOCPS = :CODIGOINT AND (DELETADO <> 'S' OR DELETADO IS NULL)"), QStringLiteral("ORDER BY DATA"),
        QStringLiteral("ASC")});
    CPSAUDTRAVA->setInsertSql(QStringLiteral(
        "INSERT INTO CPSAUDTRAVA (INDICE, CODIGOCPS, CODIGOAMB, DATA, USER1, DATAUSER1) VALUES (:INDICE, :CODIGOCPS, :CODIGOAMB, "
        ":DATA, :USER1, :DATAUSER1)"));
    CPSAUDTRAVA->setModifySql(QStringLiteral(
        "UPDATE CPSAUDTRAVA SET CODIGOAMB = :CODIGOAMB, DATA = :DATA, USER2 = :USER2, DATAUSER2 = :DATAUSER2 WHERE INDICE = :OLD_INDICE"));
    CPSAUDTRAVA->setDeleteSql(QStringLiteral("UPDATE CPSAUDTRAVA SET DELETADO = 'S' where INDICE = :OLD_INDICE"));
    // The key is drawn from the generator at the save, so two stations never share one.
    CPSAUDTRAVA->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_CPSAUDTRAVA"), 1,
                                   db::DataSet::GeneratorField::Apply::OnPost};
    CPSAUDTRAVA->setMasterSource(xInter2);
    // The master link only filters what is read, so a new row must be given its admission here or
    // it would not appear again under it.
    CPSAUDTRAVA->onNewRecord = [this](db::DataSet& ds) {
        regra::poe(&ds, "CODIGOCPS", Inter2->fieldByName(QStringLiteral("CODIGOINT"))->value());
        regra::poe(&ds, "USER1", auditoriaUsuario());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
    };
    // An inserted row keeps only its creator in USER1. USER2 and DATAUSER2 are stamped on later
    // changes, each one replacing the last, so they tell the latest editor and not a history.
    CPSAUDTRAVA->beforePost = [](db::DataSet& ds) {
        if (ds.state() != db::State::Edit) return;
        regra::poe(&ds, "USER2", auditoriaUsuario());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
    };
    CPSAUDTRAVA->afterPost = [](db::DataSet&) { auditoriaCommit(); };
    CPSAUDTRAVA->afterDelete = [](db::DataSet&) { auditoriaCommit(); };

    CPSAuditoria = new db::DataSet(bd, tr, this);
    CPSAuditoria->setObjectName(QStringLiteral("CPSAuditoria"));
    // Filters by admission alone, so the stored accounts of all its treatments appear together.
    CPSAuditoria->setSql(QStringList{QStringLiteral("select * from cpsauditoria"), QStringLiteral("where codigocps = :codigoint"),
                                       QStringLiteral("ORDER BY DATA"), QStringLiteral("ASC")});
    // Only the kind and the note can be changed on a stored account; its amounts stay as they were
    // copied. Rows are added by ArmazenarConta and removed by ExcluirConta, each with its own
    // statement.
    CPSAuditoria->setModifySql(QStringLiteral("update cpsauditoria set TIPO = :TIPO, OBSERVACAO = :OBSERVACAO where INDICE = :OLD_INDICE"));
    CPSAuditoria->setMasterSource(xInter2);
    CPSAuditoria->addCalculatedField(QStringLiteral("TOTAL"), db::FieldType::Float);
    CPSAuditoria->addCalculatedField(QStringLiteral("NOMETIPO"), db::FieldType::String, 100);
    // TOTAL is not stored: 120.00 in SERVICO and 30.50 in MATMED show 150.50. The kind's name is
    // looked up in CPSAUDITORIATIPOTAB, and stays empty while that table is closed or has no such
    // INDICE.
    CPSAuditoria->onCalcFields = [this](db::Query& q) {
        q.fieldByName(QStringLiteral("TOTAL"))->setValue(q.fieldByName(QStringLiteral("SERVICO"))->asFloat() +
                                                         q.fieldByName(QStringLiteral("MATMED"))->asFloat());
        const QVariant nome = CPSAUDITORIATIPOTAB->active()
                                  ? CPSAUDITORIATIPOTAB->lookup(QStringLiteral("INDICE"), {q.fieldByName(QStringLiteral("TIPO"))->value()},
                                                                QStringLiteral("DESCRICAO"))
                                  : QVariant();
        q.fieldByName(QStringLiteral("NOMETIPO"))->setValue(nome);
    };
    // The kinds must be open before the first row is calculated, or NOMETIPO would come out empty.
    // The items open afterwards because their parameter comes from the current account, so opening
    // CPSAuditoria is enough to open all three.
    CPSAuditoria->beforeOpen = [this](db::Query&) {
        if (!CPSAUDITORIATIPOTAB->active()) CPSAUDITORIATIPOTAB->open();
    };
    CPSAuditoria->afterOpen = [this](db::Query&) {
        if (!CPSAUDITORIAITEM->active()) CPSAUDITORIAITEM->open();
    };
    CPSAuditoria->afterPost = [](db::DataSet&) { auditoriaCommit(); };
    xCPSAuditoria = new db::DataSource(CPSAuditoria, this);

    // The INDICE of the current account gives the parameter, so the items change as the user moves
    // through the accounts.
    CPSAUDITORIAITEM = new db::Query(bd, tr, this);
    CPSAUDITORIAITEM->setObjectName(QStringLiteral("CPSAUDITORIAITEM"));
    CPSAUDITORIAITEM->setSql(QStringList{QStringLiteral("select * from cpsauditoriaitem"), QStringLiteral("where cpsauditoria = :indice"),
                                         QStringLiteral("order by dhe desc, descricao")});
    CPSAUDITORIAITEM->setMasterSource(xCPSAuditoria);

    CPSAUDITORIATIPOTAB = new db::Query(bd, tr, this);
    CPSAUDITORIATIPOTAB->setObjectName(QStringLiteral("CPSAUDITORIATIPOTAB"));
    CPSAUDITORIATIPOTAB->setSql(QStringList{QStringLiteral("select * from cpsauditoriatipo"), QStringLiteral("order by descricao")});
}

// The last two commands share ImprimirConta, and the flag alone chooses between the account and
// its history.
void TfrAuditoria::criaMenus()
{
    MenuContas = new QMenu(this);
    MenuContas->setObjectName(QStringLiteral("MenuContas"));
    QAction* armazenar = MenuContas->addAction(QStringLiteral("Armazenar Conta"));
    armazenar->setObjectName(QStringLiteral("ArmazenarConta"));
    connect(armazenar, &QAction::triggered, this, ui::guarded([this] { ArmazenarConta(); }));
    QAction* excluir = MenuContas->addAction(QStringLiteral("Excluir Conta"));
    excluir->setObjectName(QStringLiteral("ExcluirConta"));
    connect(excluir, &QAction::triggered, this, ui::guarded([this] { ExcluirConta(); }));
    QAction* imprimir = MenuContas->addAction(QStringLiteral("Imprimir a Conta"));
    imprimir->setObjectName(QStringLiteral("ImprimirConta"));
    connect(imprimir, &QAction::triggered, this, ui::guarded([this] { ImprimirConta(false); }));
    QAction* historico = MenuContas->addAction(QString::fromUtf8("Imprimir Histórico da Conta"));
    historico->setObjectName(QStringLiteral("ImprimirHistoricoConta"));
    connect(historico, &QAction::triggered, this, ui::guarded([this] { ImprimirConta(true); }));
    connect(ui->BotaoContas, &QPushButton::clicked, this, [this] {
        MenuContas->popup(ui->BotaoContas->mapToGlobal(QPoint(0, ui->BotaoContas->height())));
    });
}

void TfrAuditoria::liga()
{
    // The lists are filled before itemChanged is connected further down; otherwise every entry
    // added would start a filter.
    auditoriaEnche(ui->CheckListBox1, auditoria::tiposServico());
    auditoriaEnche(ui->CheckListBox2, auditoria::categoriasMatMed());
    ui->CheckListBox2->hide();
    // The positions are what condicaoCobrar switches on, from 0 for no condition to 6 for anything
    // but yes. A new choice needs its case there at the same position. The frame starts on 1, the
    // lines to be charged.
    ui->ComboBox1->addItems({QStringLiteral("Todos"), QStringLiteral("Sim"), QString::fromUtf8("Não"),
                             QString::fromUtf8("Honorário Individual"), QStringLiteral("Auditado"), QStringLiteral("Bloqueado"),
                             QStringLiteral("Diferente de Sim")});
    ui->ComboBox1->setCurrentIndex(1);

    ui->DBGrid1->setDataSource(new db::DataSource(Inter3, this));
    ui->DBGrid1->setColumns(auditoriaColunas({{"A_DATA", "Data"}, {"A_HORA", "Hora"}, {"CODIGOAMB", "Código"},
                                              {"A_NOME", "Descrição"}, {"A_TIPO", "Tipo"}, {"QUANTIDADE", "Qtde"},
                                              {"VALOR", "Valor"}, {"COBRAR", "Cobrar"}, {"GLOSATIPO", "Glosa Interna"},
                                              {"GLOSATIPO2", "Glosa Externa"}, {"NOMEMEDICO", "Profissional"}}));
    ui->DBGrid2->setDataSource(new db::DataSource(Inter32, this));
    ui->DBGrid2->setColumns(auditoriaColunas({{"A_DATA", "Data"}, {"A_HORA", "Hora"}, {"CODIGOMM", "Código"},
                                              {"A_NOME", "Descrição"}, {"A_CODAMB", "Categoria"}, {"QUANTIDADE", "Qtde"},
                                              {"VALOR", "Unitário"}, {"TOTAL", "Total"}, {"COBRAR", "Cobrar"},
                                              {"GLOSATIPO", "Glosa Interna"}, {"GLOSATIPO2", "Glosa Externa"}}));
    ui->DBGrid3->setDataSource(new db::DataSource(KitMatMed, this));
    ui->DBGrid3->setColumns(auditoriaColunas({{"A_DATA", "Data"}, {"PACOTE", "Kit"}, {"NOME", "Descrição"}, {"QTDE", "Qtde"},
                                              {"TOTAL", "Total"}}));
    ui->DBGrid4->setDataSource(new db::DataSource(CPSAUDTRAVA, this));
    ui->DBGrid4->setColumns(auditoriaColunas({{"CODIGOAMB", "CodigoAMB"}, {"DATA", "Data"}}));
    // Audited codes are typed straight into this grid, and the handlers of CPSAUDTRAVA stamp and
    // commit them when the row is posted.
    ui->DBGrid4->setEditable(true);
    ui->DBGridContas->setDataSource(xCPSAuditoria);
    ui->DBGridContas->setColumns(auditoriaColunas({{"DATA", "Data"}, {"TOTAL", "Total"}, {"NOMETIPO", "Tipo"},
                                                   {"SERVICO", "Serviço"}, {"MATMED", "Mat/Med"}}));
    ui->DBGridContasItens->setDataSource(new db::DataSource(CPSAUDITORIAITEM, this));
    ui->DBGridContasItens->setColumns(auditoriaColunas({{"DATA", "Data"}, {"CODIGOAMB", "Código"}, {"DESCRICAO", "Descrição"},
                                                        {"QTDE", "Qtde"}, {"VALOR", "Valor"}}));
    for (const auto& [edit, campo] : {std::pair{ui->edContaData, "DATA"}, std::pair{ui->edContaServico, "SERVICO"},
                                      std::pair{ui->edContaMatMed, "MATMED"}, std::pair{ui->edContaTotal, "TOTAL"},
                                      std::pair{ui->edContaTratamento, "TRATAMENTO"}}) {
        edit->setDataSource(xCPSAuditoria);
        edit->setDataField(QLatin1String(campo));
    }
    connect(xCPSAuditoria, &db::DataSource::recordChanged, this, [this] { mostraTipoConta(); });
    // textEdited is emitted for typing and not for setText, so mostraTipoConta can fill the box
    // without putting the account in edit. The text only reaches the field here; it is stored when
    // editing finishes.
    connect(ui->edContaObservacao, &QLineEdit::textEdited, this, ui::guarded([this] {
        if (!CPSAuditoria->active() || CPSAuditoria->isEmpty()) return;
        if (CPSAuditoria->state() == db::State::Browse) CPSAuditoria->edit();
        regra::poe(CPSAuditoria, "OBSERVACAO", ui->edContaObservacao->text());
    }));
    connect(ui->edContaObservacao, &QLineEdit::editingFinished, this, ui::guarded([this] { GravaConta(); }));
    // A chosen kind is stored immediately, along with a note already typed but not yet saved,
    // since both belong to the same row.
    connect(ui->cbContaTipo, qOverload<int>(&QComboBox::activated), this, ui::guarded([this] {
        if (!CPSAuditoria->active() || CPSAuditoria->isEmpty()) return;
        if (CPSAuditoria->state() == db::State::Browse) CPSAuditoria->edit();
        regra::poe(CPSAuditoria, "TIPO", ui->cbContaTipo->currentData());
        GravaConta();
    }));

    // Without the flag, ticking a list of ten entries by code would read the lines up to ten
    // times, and with half-set ticks in between.
    const auto filtro = ui::guarded([this] {
        if (!m_carregando) FiltraLinhas();
    });
    connect(ui->CheckListBox1, &QListWidget::itemChanged, this, filtro);
    connect(ui->CheckListBox2, &QListWidget::itemChanged, this, filtro);
    connect(ui->ComboBox1, qOverload<int>(&QComboBox::activated), this, filtro);
    connect(ui->DateTimePicker1, &QDateEdit::dateChanged, this, filtro);
    connect(ui->DateTimePicker2, &QDateEdit::dateChanged, this, filtro);
    // These boxes choose which treatments are listed, so they read Inter2 again instead of only
    // its lines.
    for (QCheckBox* c : {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4})
        connect(c, &QCheckBox::clicked, this, ui::guarded([this] { FiltraTratamento(); }));
    connect(ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { MarcarTodos(true); }));
    connect(ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { PaginaMuda(); }));
    connect(ui->BitBtn3, &QPushButton::clicked, this, ui::guarded([this] { MarcarTodos(false); }));
    connect(ui->BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { LimparDataAlta(); }));
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] {
        if (!m_carregando) PaginaMuda();
    }));
    connect(ui->PageControl2, &QTabWidget::currentChanged, this, ui::guarded([this] {
        if (!m_carregando) FiltraLinhas();
    }));
    for (const auto& [grade, q] : {std::pair<ui::DBGrid*, db::Query*>{ui->DBGrid1, Inter3}, {ui->DBGrid2, Inter32}, {ui->DBGrid3, KitMatMed},
                                   {ui->DBGrid4, CPSAUDTRAVA}, {ui->DBGridAjuste, AjustaCPSItem}, {ui->DBGridContas, CPSAuditoria},
                                   {ui->DBGridContasItens, CPSAUDITORIAITEM}}) {
        // A structured binding cannot be captured by a lambda in C++17, so the dataset is copied
        // to an ordinary variable first.
        db::Query* dados = q;
        connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, dados](int coluna) { ui::runGuarded([&] { Ordena(dados, coluna); }); });
    }
}

// The controls are set with the flag raised, so the date boxes cause no reading while Inter2 still
// holds the previous admission. The period runs from the date of attendance, or from today when
// that is missing, up to today.
void TfrAuditoria::CarregaCPS(double codigocps)
{
    m_cps = codigocps;
    m_carregando = true;
    const QDate atendimento = DadosAtendimento()->CPS1->active() ? regra::data(DadosAtendimento()->CPS1, "A_DATAFAT").date() : QDate();
    ui->DateTimePicker1->setDate(atendimento.isValid() ? atendimento : QDate::currentDate());
    ui->DateTimePicker2->setDate(QDate::currentDate());
    auditoriaMarca(ui->CheckListBox1, false);
    auditoriaMarca(ui->CheckListBox2, false);
    m_carregando = false;
    FiltraTratamento();
    if (!Inter3->active()) Inter3->open();
    PaginaMuda();
    // The parameter counts tabs from 1: a value of 3 opens index 2, the kits. Blank or non-numeric
    // text gives 0, which falls outside the range and leaves the current tab. Changing the tab
    // runs PaginaMuda again through its signal.
    const int aba = LeParametro(QStringLiteral("AuditoriaAbaPadrao")).trimmed().toInt();
    if (aba >= 1 && aba <= ui->PageControl1->count()) ui->PageControl1->setCurrentIndex(aba - 1);
}

void TfrAuditoria::FiltraTratamento()
{
    // The kind of treatment is remembered before closing, so that changing a filter returns to the
    // same part. If the new filter hides it, the dataset stays on the row it opened with.
    const QVariant lembrado = Inter2->active() && !Inter2->isEmpty() ? Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value() : QVariant();
    Inter2->close();
    // The first box narrows the list to treatments with no A_ENVIO, while the other three widen
    // it: each one left unticked takes its FATURA values out. The last box covers the three values
    // 2, 3 and 4 together.
    QString onde = ui->CheckBox1->isChecked() ? QStringLiteral("WHERE CODIGOINT = :CODIGOCPS and A_ENVIO IS NULL")
                                              : QStringLiteral("WHERE CODIGOINT = :CODIGOCPS");
    if (!ui->CheckBox2->isChecked()) onde += QStringLiteral(" and fatura <> '1'");
    if (!ui->CheckBox3->isChecked()) onde += QStringLiteral(" and fatura <> '5'");
    if (!ui->CheckBox4->isChecked()) onde += QStringLiteral(" and fatura <> '2' and fatura <> '3' and fatura <> '4'");
    Inter2->setSqlLine(3, onde);
    Inter2->setParam(QStringLiteral("CODIGOCPS"), m_cps);
    Inter2->open();
    if (lembrado.isValid()) Inter2->locate(QStringLiteral("TRATAMENTO"), {lembrado});
    ui->lbTratamento->setText(Inter2->isEmpty() ? QString()
                                                : regra::tx(Inter2, "TRATAMENTO") + QStringLiteral(" - ") + regra::tx(Inter2, "NOME"));
}

// Returns a fragment starting with " and", to be added to an existing WHERE. A null COBRAR counts
// as yes: case 1 accepts it explicitly, and case 6 leaves it out because a comparison with null is
// not true. For case 1 and inter3 the text is " and (inter3.cobrar = 'S' or inter3.cobrar is
// null)"; the brackets keep the OR from reaching the other conditions.
QString TfrAuditoria::condicaoCobrar(const QString& tabela) const
{
    switch (ui->ComboBox1->currentIndex()) {
    case 1: return QStringLiteral(" and (%1.cobrar = 'S' or %1.cobrar is null)").arg(tabela);
    case 2: return QStringLiteral(" and %1.cobrar = 'N'").arg(tabela);
    case 3: return QStringLiteral(" and %1.cobrar = 'H'").arg(tabela);
    case 4: return QStringLiteral(" and %1.cobrar = 'A'").arg(tabela);
    case 5: return QStringLiteral(" and %1.cobrar = 'B'").arg(tabela);
    case 6: return QStringLiteral(" and %1.cobrar <> 'S'").arg(tabela);
    default: return QString();
    }
}

// Expects a closed dataset whose text already holds DATAINI and DATAFIM. Both days are included in
// the period, and a start later than the end gives no lines.
void TfrAuditoria::reabre(db::Query* q)
{
    q->setParam(QStringLiteral("DATAINI"), ui->DateTimePicker1->date());
    q->setParam(QStringLiteral("DATAFIM"), ui->DateTimePicker2->date());
    q->open();
}

// Reads only the dataset of the visible tab, so a change made on one tab reaches the others when
// they are shown. The dataset is closed before its text changes and opened by reabre with the
// dates bound.
void TfrAuditoria::FiltraLinhas()
{
    const int aba = ui->PageControl1->currentIndex();
    const QString periodo = QStringLiteral(" and %1.a_data between :DATAINI and :DATAFIM");
    if (aba == AbaProcedimento) {
        Inter3->close();
        // With kinds A, B and C and only B ticked, the lines of A and C are excluded. A type that
        // is not in the list at all stays visible, which a test for the ticked ones would lose.
        const QString letras = auditoria::listaSql(auditoriaDesmarcados(ui->CheckListBox1));
        // A line whose service has no type is only hidden by a charge or date condition.
        const QString tipos = letras.isEmpty() ? QString()
                                               : QStringLiteral(" and (Servicos.a_tipo is null or Servicos.a_tipo not in (%1))").arg(letras);
        Inter3->setSqlLine(5, tipos + condicaoCobrar(QStringLiteral("inter3")) + periodo.arg(QStringLiteral("inter3")));
        reabre(Inter3);
    } else if (aba == AbaKit) {
        // Ticks play no part for kits; the charge and date conditions apply to the charged lines
        // before they are grouped, so they change the count of each kit.
        KitMatMed->close();
        KitMatMed->setSqlLine(4, condicaoCobrar(QStringLiteral("Inter32")) + periodo.arg(QStringLiteral("Inter32")));
        reabre(KitMatMed);
    } else if (ui->PageControl2->currentIndex() == 0) {
        Inter32->close();
        const QString codigos = auditoria::listaSql(auditoriaDesmarcados(ui->CheckListBox2));
        const QString categorias =
            codigos.isEmpty() ? QString() : QStringLiteral(" and (MatMed.a_codamb is null or MatMed.a_codamb not in (%1))").arg(codigos);
        Inter32->setSqlLine(5, categorias + condicaoCobrar(QStringLiteral("Inter32")) + periodo.arg(QStringLiteral("Inter32")));
        reabre(Inter32);
    }
}

QListWidget* TfrAuditoria::listaDaAba() const
{
    return ui->PageControl1->currentIndex() != AbaProcedimento ? ui->CheckListBox2 : ui->CheckListBox1;
}

// Raises the flag so that marking the whole list ends in one reading. It leaves the flag lowered,
// so a caller that needs it raised has to set it again.
void TfrAuditoria::MarcarTodos(bool marcar)
{
    m_carregando = true;
    auditoriaMarca(listaDaAba(), marcar);
    m_carregando = false;
    FiltraLinhas();
}

void TfrAuditoria::PaginaMuda()
{
    const int aba = ui->PageControl1->currentIndex();
    ui->PanelBottom->setVisible(aba != AbaAjuste);
    ui->CheckListBox1->setVisible(aba != AbaMatMed);
    ui->CheckListBox2->setVisible(aba == AbaMatMed);
    // With everything ticked the filter has no kind condition, and the reading brings all kinds.
    // The ticks are then set again from the lines found, silently; the next tick by the user does
    // filter, by the ticks showing at that moment.
    MarcarTodos(true);
    m_carregando = true;
    if (aba == AbaMatMed) {
        auditoriaMarca(ui->CheckListBox2, false);
        if (Inter32->active())
            for (int i = 0, n = Inter32->recordCount(); i < n; ++i)
                auditoriaMarcaCodigo(ui->CheckListBox2, Inter32->valueAt(i, Inter32->fieldByName(QStringLiteral("A_CODAMB"))->index()).toString().trimmed());
    } else if (aba == AbaProcedimento) {
        m_carregando = false;
        MarcarTodos(true);
        m_carregando = true;
    }
    // The ticked entries show which kinds the part holds; the grids keep every line.
    auditoriaMarca(ui->CheckListBox1, false);
    if (!Inter3->active() && Inter2->active()) reabre(Inter3);
    for (int i = 0, n = Inter3->recordCount(); i < n; ++i)
        auditoriaMarcaCodigo(ui->CheckListBox1, Inter3->valueAt(i, Inter3->fieldByName(QStringLiteral("A_TIPO"))->index()).toString().trimmed());
    m_carregando = false;
    // Opened at the first visit only, since the link to Inter2 supplies its admission. The stored
    // accounts are read again each time their tab is shown.
    if (aba == AbaAuditaProc && !CPSAUDTRAVA->active()) CPSAUDTRAVA->open();
    if (aba == AbaContas) AbreContas();
}

// Sorts by rewriting the order line of the dataset's own text and reading it again, so the server
// does the ordering.
void TfrAuditoria::Ordena(db::Query* q, int coluna)
{
    if (!q->active() || coluna < 0) return;
    // Each grid's dataset with the line of its order clause; the next line holds the direction.
    struct Ordem {
        db::Query* dados;
        ui::DBGrid* grade;
        int linha;
    };
    // The numbers are positions in the lists given to setSql, counted from 0. Inter3 has SELECT at
    // 0, FROM at 1, joins at 2 and 3, WHERE at 4, the filter at 5 and ORDER BY at 6. Adding a line
    // to one of those texts means changing its number here.
    const Ordem ordens[] = {{Inter3, ui->DBGrid1, 6},          {Inter32, ui->DBGrid2, 6},          {KitMatMed, ui->DBGrid3, 6},
                            {CPSAUDTRAVA, ui->DBGrid4, 3},     {AjustaCPSItem, ui->DBGridAjuste, 4}, {CPSAuditoria, ui->DBGridContas, 2},
                            {CPSAUDITORIAITEM, ui->DBGridContasItens, 2}};
    const Ordem* o = std::find_if(std::begin(ordens), std::end(ordens), [q](const Ordem& x) { return x.dados == q; });
    if (o == std::end(ordens)) return;
    db::Field* f = o->grade->dataModel()->columnField(coluna);
    // A calculated column such as TOTAL of the stored accounts does not exist in the select, so
    // the server has no position to order by.
    if (!f || f->isCalculated()) return;
    // A row being typed is saved before the dataset is read again in the new order.
    if (auto* editavel = dynamic_cast<db::DataSet*>(q)) editavel->checkBrowseMode();
    // The order is the column's position in the select, never a typed text.
    q->close();
    // Clicking the description in DBGrid1 finds A_NOME, the fourth column of the select with index
    // 3, and writes ORDER BY 4.
    q->setSqlLine(o->linha, QStringLiteral("ORDER BY %1").arg(f->index() + 1));
    // The direction flips at each sort, whichever column is clicked: a text that starts with ASC
    // gives DESC on the first click and ASC on the next. A list without that line yields an empty
    // string, so ASC is written first.
    q->setSqlLine(o->linha + 1, q->sql().value(o->linha + 1) == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    // These three carry the period in their filter line and need its dates bound again; the others
    // have no such parameters.
    if (q == Inter3 || q == Inter32 || q == KitMatMed)
        reabre(q);
    else
        q->open();
}

// Empties the date of ALTAAUDITOR on the current treatment. An edit already under way is kept and
// stored with it, and the afterPost handler commits.
void TfrAuditoria::LimparDataAlta()
{
    if (!Inter2->active() || Inter2->isEmpty()) return;
    if (Inter2->state() == db::State::Browse) Inter2->edit();
    Inter2->fieldByName(QStringLiteral("ALTAAUDITOR"))->clear();
    // Stored at once: nothing else on the frame would save it.
    Inter2->post();
}

// All three are closed so that the kinds are read afresh too; opening CPSAuditoria brings the
// other two back through its handlers.
void TfrAuditoria::AbreContas()
{
    CPSAuditoria->close();
    CPSAUDITORIAITEM->close();
    CPSAUDITORIATIPOTAB->close();
    CPSAuditoria->open();
    ui->cbContaTipo->clear();
    // The blank entry must stay at position 0, because mostraTipoConta falls back to it for an
    // account without a known kind.
    ui->cbContaTipo->addItem(QString(), QVariant());
    for (int i = 0, n = CPSAUDITORIATIPOTAB->recordCount(); i < n; ++i)
        ui->cbContaTipo->addItem(CPSAUDITORIATIPOTAB->valueAt(i, CPSAUDITORIATIPOTAB->fieldByName(QStringLiteral("DESCRICAO"))->index()).toString(),
                                 CPSAUDITORIATIPOTAB->valueAt(i, CPSAUDITORIATIPOTAB->fieldByName(QStringLiteral("INDICE"))->index()));
    // The record may already have been announced while the list was still empty or old, so the
    // kind is shown once more now that it is filled.
    mostraTipoConta();
}

// findData returns -1 for a kind that is not listed, and qMax turns that into the blank entry at
// 0. The note is left alone while its box has the focus, so what the user is typing is not
// replaced.
void TfrAuditoria::mostraTipoConta()
{
    const bool tem = CPSAuditoria->active() && !CPSAuditoria->isEmpty();
    ui->cbContaTipo->setCurrentIndex(tem ? qMax(0, ui->cbContaTipo->findData(CPSAuditoria->fieldByName(QStringLiteral("TIPO"))->value())) : 0);
    if (!ui->edContaObservacao->hasFocus()) ui->edContaObservacao->setText(tem ? regra::tx(CPSAuditoria, "OBSERVACAO") : QString());
}

// Called whenever the note box loses the focus, even with nothing changed; outside Edit it has
// nothing to store and returns.
void TfrAuditoria::GravaConta()
{
    if (!CPSAuditoria->active() || CPSAuditoria->state() != db::State::Edit) return;
    if (CPSAuditoria->fieldByName(QStringLiteral("INDICE"))->asInteger() < 1) return;
    CPSAuditoria->post();
}

void TfrAuditoria::ExcluirConta()
{
    ExigeDireito(this, "EXCLUIR");
    if (!CPSAuditoria->active() || CPSAuditoria->isEmpty()) return;
    const QString criador = regra::tx(CPSAuditoria, "USER1");
    // Only the user who stored the account may delete it, besides holding the right asked for
    // above. The codes are compared as text, so USER1 is trimmed of padding first.
    if (criador.trimmed() != QString::number(auditoriaUsuario())) {
        ui::warning(QStringLiteral("Somente o usuário que criou a conta poderá exclui-la. Cód usuario: ") + criador);
        return;
    }
    if (!ui::confirm(QStringLiteral("Deseja Realmente excluir a conta selecionada?"))) return;
    // The deletion does not go through CPSAuditoria, which is why the accounts are read again
    // after the commit.
    db::Query apaga(SGBD()->Fatura, SGBD()->TransFatura);
    apaga.setSql(QStringLiteral("delete from cpsauditoria where indice = :INDICE"));
    apaga.setParam(QStringLiteral("INDICE"), CPSAuditoria->fieldByName(QStringLiteral("INDICE"))->value());
    apaga.execSQL();
    auditoriaCommit();
    AbreContas();
}

// Copies the current treatment as it stands in the tables. The ticks, the period and the charge
// box of the frame do not limit it: the whole treatment goes in, as far as COBRAR is yes or null.
void TfrAuditoria::ArmazenarConta()
{
    if (!Inter2->active() || Inter2->isEmpty()) return;
    const QVariant cps = Inter2->fieldByName(QStringLiteral("CODIGOINT"))->value();
    const QVariant tratamento = Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The version and its items in one unit of work, under a key of the generator.
    const QVariant indice = QVariant::fromValue(SGBD()->Fatura->nextValue(QStringLiteral("GEN_CPSAUDITORIA")));
    // The header adds up VALOR for services and TOTAL for materials and medicines, and coalesce
    // stores 0 where there are no lines. CPS and TRAT occur several times in the text but are set
    // once by name. The treatment is stored as code and name, cut to 100 characters.
    q.setSql(QStringLiteral(
        "insert into cpsauditoria (indice, codigocps, tratamento, data, user1, servico, matmed) values (:CONTA, :CPS, :NOMETRAT, current_timestamp, "
        ":USUARIO, (select coalesce(sum(valor), 0) from inter3 where codigoint = :CPS and tratamento = :TRAT and (cobrar = 'S' or "
        "cobrar is null)), (select coalesce(sum(total), 0) from inter32 where codigoint = :CPS and tratamento = :TRAT and (cobrar = "
        "'S' or cobrar is null)))"));
    q.setParam(QStringLiteral("CONTA"), indice);
    q.setParam(QStringLiteral("CPS"), cps);
    q.setParam(QStringLiteral("TRAT"), tratamento);
    q.setParam(QStringLiteral("NOMETRAT"), (regra::tx(Inter2, "TRATAMENTO") + QStringLiteral(" - ") + regra::tx(Inter2, "NOME")).left(100));
    q.setParam(QStringLiteral("USUARIO"), auditoriaUsuario());
    q.execSQL();
    // Each item takes the same amount the header added up, valor for a service and total for a
    // material, so the items agree with the header. Services keep their DHE, or 'P' when it is
    // null, and materials are marked 'M'; the item list is ordered by that mark.
    for (const char* sql :
         {"insert into cpsauditoriaitem (cpsauditoria, data, hora, descricao, qtde, codigoamb, codigoserv, dhe, valor) select :CONTA, "
          "i.a_data, i.a_hora, s.a_nome, i.quantidade, i.codigoamb, i.codigoserv, coalesce(i.dhe, 'P'), i.valor from inter3 i left join "
          "servicos s on (s.codigoserv = i.codigoserv) where i.codigoint = :CPS and i.tratamento = :TRAT and (i.cobrar = 'S' or "
          "i.cobrar is null)",
          "insert into cpsauditoriaitem (cpsauditoria, data, hora, descricao, qtde, codigoamb, codigoserv, dhe, valor) select :CONTA, "
          "i.a_data, i.a_hora, m.a_nome, i.quantidade, m.a_codamb, i.codigomm, 'M', i.total from inter32 i left join matmed m on "
          "(m.codigomm = i.codigomm) where i.codigoint = :CPS and i.tratamento = :TRAT and (i.cobrar = 'S' or i.cobrar is null)"}) {
        q.setSql(QLatin1String(sql));
        q.setParam(QStringLiteral("CONTA"), indice);
        q.setParam(QStringLiteral("CPS"), cps);
        q.setParam(QStringLiteral("TRAT"), tratamento);
        q.execSQL();
    }
    // Nothing is committed here until the header and both copies have run, so an error in one of
    // them skips this commit.
    auditoriaCommit();
    AbreContas();
    // The key was drawn before the insert, so the new account can be found again and selected
    // after the list is reread.
    CPSAuditoria->locate(QStringLiteral("INDICE"), {indice});
}
