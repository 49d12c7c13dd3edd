/*
 * Window for shift occurrence reports: a report on top, with its team and its occurrences in two
 * editable grids below. The three datasets share one database and transaction, and the rules for
 * rights, required fields and stamps sit in their hooks, so buttons and grids pass through the
 * same checks. Each post or delete commits and reopens its dataset; when the report's row changes,
 * both detail sets are read again by its ID. A detail row needs a report already saved, so
 * focusing a grid posts the report being written first. The edit states of all three sets decide
 * which buttons are enabled.
 */
#include "administration/Cad_Ocorrencia.h"

#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>

#include "administration/FichasMedico.h"
#include "administration/RelatorioOcorrencia.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

// Used both as the window title and as the "programa" property under which the rights are looked
// up, so a change to this text touches more than what the user reads.
const char kOcorrenciaPrograma[] = "Relatório de Ocorrência";

// True while a row is being changed or added. A null or closed dataset counts as not editing, so
// callers need no test of their own before asking.
bool ocorrenciaEditando(const db::DataSet* ds)
{
    return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// The user behind a professional's code: refused with its text when there is
// no user row or the user is inactive (the field keeps its value).
QString ocorrenciaProfissional(const QVariant& codigo)
{
    // Reads in the same transaction as the window's datasets, so the check sees what that
    // transaction sees.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGO, A_NOME, ATIVO FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
    bool ok = false;
    const int n = codigo.toString().trimmed().toInt(&ok);
    // Text that is not a number is looked up as -1 and then refused through ok, even if some row
    // had that code. A blank value fails the conversion too, so it gets the same message as an
    // unknown code.
    q.setParam(QStringLiteral("CODIGO"), ok ? n : -1);
    q.open();
    if (!ok || q.isEmpty()) {
        ui::error(QStringLiteral("Profissional não Cadastrado"));
        // The abort has to leave the function: the lines below read a row that does not exist in
        // this case.
        db::abort();
    }
    // Only the value "N" refuses the user; another value in ATIVO lets him through.
    if (q.fieldByName(QStringLiteral("ATIVO"))->asString().trimmed() == QLatin1String("N")) {
        ui::error(QStringLiteral("Usuário encontra-se Inativo"));
        db::abort();
    }
    return q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
}

// Who wrote or changed a row, when, from which workstation and version.
void ocorrenciaCarimbo(db::DataSet& ds)
{
    // The state picks the set of columns: a new row gets the columns ending in 1, a changed row
    // those ending in 2. It must therefore run in beforePost, while the dataset is still in Insert
    // or Edit. The update statements leave the first set out, so the stamp of the inclusion
    // survives later changes.
    const bool novo = ds.state() == db::State::Insert;
    regra::poe(&ds, novo ? "USER1" : "USER2", Sessao().UsuarioEmUso.trimmed().toInt());
    regra::poe(&ds, novo ? "DATAUSER1" : "DATAUSER2", QDateTime::currentDateTime());
    // The workstation address is cut to 16 characters and, below, the version to 20, so a longer
    // text is shortened before it reaches the statement.
    regra::poe(&ds, novo ? "IP1" : "IP2", Arquivos::IPEstacao.left(16));
    regra::poe(&ds, novo ? "VERSAO1" : "VERSAO2", Arquivos::VersaoSistema.left(20));
}

// Creates a button, names it so that it can be found by object name, and appends it to the given
// bar; the order of the calls is the order on screen. Without autoDefault, Enter in a dialog does
// not press it by accident.
QPushButton* ocorrenciaBotao(QWidget* pai, QBoxLayout* barra, const QString& nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    if (!dica.isEmpty()) b->setToolTip(dica);
    barra->addWidget(b);
    return b;
}

// The object name is "w_" plus the column, so the editor of DATA is found as "w_DATA". Incluir
// finds the observation box by a name of the same pattern.
ui::DBEdit* ocorrenciaEdit(QWidget* pai, db::DataSource* fonte, const char* campo)
{
    auto* e = new ui::DBEdit(fonte, QLatin1String(campo), pai);
    e->setObjectName(QStringLiteral("w_") + QLatin1String(campo));
    return e;
}

}  // namespace

// Builds the datasets with their rules first, then the widgets bound to them, then the signals,
// and opens the reports last. That order matters: the notice of the opening must find the detail
// sets, the grids and the combo already there.
TCad_Ocorrencia::TCad_Ocorrencia(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cad_Ocorrencia"));
    setWindowTitle(QString::fromUtf8(kOcorrenciaPrograma));
    // The rights of the menu entry rule the window wherever it is opened from.
    setProperty("programa", QString::fromUtf8(kOcorrenciaPrograma));
    TSGBD& s = *SGBD();

    // The reports, newest first.
    Relatorio = new db::DataSet(s.Fatura, s.TransFatura, this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->setSql(QStringLiteral("SELECT * FROM OCORRENCIA ORDER BY ID DESC"));
    Relatorio->keyFields = QStringLiteral("ID");
    // The number is drawn when the row is posted, not when it is started. Until then a new report
    // has no ID, which is why relatorioAtual gives nothing in Insert, and a cancelled inclusion
    // uses up no number.
    Relatorio->generatorField = {QStringLiteral("ID"), QStringLiteral("GEN_OCORRENCIA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Relatorio->setInsertSql(QStringLiteral(
        "INSERT INTO OCORRENCIA (ID, DATA, PROFISSIONAL, OBSERVACAO, HORA_CARRO, HORA_LARINGO, HORA_DESFIBRILADOR, USER1, DATAUSER1, IP1, "
        "VERSAO1) VALUES (:ID, :DATA, :PROFISSIONAL, :OBSERVACAO, :HORA_CARRO, :HORA_LARINGO, :HORA_DESFIBRILADOR, :USER1, :DATAUSER1, :IP1, "
        ":VERSAO1)"));
    // The key is matched by :OLD_ID, the value the row was read with, and ID itself is not among
    // the columns written.
    Relatorio->setModifySql(QStringLiteral(
        "UPDATE OCORRENCIA SET DATA = :DATA, PROFISSIONAL = :PROFISSIONAL, OBSERVACAO = :OBSERVACAO, HORA_CARRO = :HORA_CARRO, "
        "HORA_LARINGO = :HORA_LARINGO, HORA_DESFIBRILADOR = :HORA_DESFIBRILADOR, USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP2 = :IP2, "
        "VERSAO2 = :VERSAO2 WHERE ID = :OLD_ID"));
    // The team and the occurrences go with the report (the tables cascade).
    Relatorio->setDeleteSql(QStringLiteral("DELETE FROM OCORRENCIA WHERE ID = :OLD_ID"));
    Relatorio->setRefreshSql(QStringLiteral("SELECT * FROM OCORRENCIA WHERE ID = :ID"));
    Relatorio->addField(QStringLiteral("ID"))->readOnly = true;
    Relatorio->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    for (const char* c : {"HORA_CARRO", "HORA_LARINGO", "HORA_DESFIBRILADOR"})
        Relatorio->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    Relatorio->addField(QStringLiteral("DATAUSER1"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    // The name returned is dropped here: the call matters for its refusal of an unknown or
    // inactive user, which aborts the change of the field.
    Relatorio->addField(QStringLiteral("PROFISSIONAL"))->onValidate = [](db::Field& f) { ocorrenciaProfissional(f.value()); };
    // The rights are asked in the dataset and not just in the buttons, so an insert, edit or
    // delete started by any other way into the dataset meets the same refusal.
    Relatorio->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Relatorio->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Relatorio->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // A new report starts with today's date and the user logged in as its professional; both may
    // be changed before it is saved.
    Relatorio->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "DATA", QDate::currentDate());
        regra::poe(&ds, "PROFISSIONAL", Sessao().UsuarioEmUso.trimmed().toInt());
    };
    // Runs just before the row is written: the right to save, then the required fields, and the
    // stamp last, so a post refused by a check leaves no new stamp on the row.
    Relatorio->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (regra::nulo(&ds, "DATA")) throw db::RequiredFieldError(&ds, QStringLiteral("DATA"), QStringLiteral("Data"));
        if (regra::nulo(&ds, "PROFISSIONAL")) throw db::RequiredFieldError(&ds, QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"));
        ocorrenciaCarimbo(ds);
    };
    // The report saved is found again by its own key, drawn at the post:
    // another workstation's report saved a moment later is not taken for it.
    Relatorio->afterPost = [this](db::DataSet& ds) { releNaChave(&ds, ds.fieldByName(QStringLiteral("ID"))->value()); };
    // The row deleted has no key to return to, so the list stays where the reopening puts it, on
    // the newest report.
    Relatorio->afterDelete = [this](db::DataSet& ds) { releNaChave(&ds, QVariant()); };
    xRelatorio = new db::DataSource(Relatorio, this);
    // Typing in a bound editor does not put the report into edit by itself; the change begins with
    // Alterar or Incluir, which ask for the right and bring the proper page to the front.
    xRelatorio->autoEdit = false;

    // The team of the current report; members without a user row are not listed.
    Equipe = new db::DataSet(s.Fatura, s.TransFatura, this);
    Equipe->setObjectName(QStringLiteral("Equipe"));
    // NOMEPROFISSIONAL and NOME come from the joined tables and not from OCORRENCIA2, so they are
    // left out of the insert and update statements. The department is a left join: a member
    // without one is still listed, with NOME empty.
    Equipe->setSql(QStringList{QStringLiteral("SELECT O.*, U.A_NOME AS NOMEPROFISSIONAL, D.NOME FROM OCORRENCIA2 O"),
                               QStringLiteral("INNER JOIN USUARIOS U ON U.CODIGO = O.PROFISSIONAL"),
                               QStringLiteral("LEFT JOIN DEPTO D ON D.DEPTO = U.DEPTO"), QStringLiteral("WHERE O.OCORRENCIA = :OCORRENCIA"),
                               QStringLiteral("ORDER BY O.ID DESC")});
    Equipe->keyFields = QStringLiteral("ID");
    Equipe->generatorField = {QStringLiteral("ID"), QStringLiteral("GEN_OCORRENCIA2"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Equipe->setInsertSql(QStringLiteral(
        "INSERT INTO OCORRENCIA2 (ID, OCORRENCIA, PROFISSIONAL, TURNO, USER1, DATAUSER1, IP1, VERSAO1) "
        "VALUES (:ID, :OCORRENCIA, :PROFISSIONAL, :TURNO, :USER1, :DATAUSER1, :IP1, :VERSAO1)"));
    Equipe->setModifySql(QStringLiteral(
        "UPDATE OCORRENCIA2 SET PROFISSIONAL = :PROFISSIONAL, TURNO = :TURNO, USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP2 = :IP2, "
        "VERSAO2 = :VERSAO2 WHERE ID = :OLD_ID"));
    Equipe->setDeleteSql(QStringLiteral("DELETE FROM OCORRENCIA2 WHERE ID = :OLD_ID"));
    // Repeats the joins of the list, so a row refreshed alone still brings the member's name and
    // department. A column added to one of the two queries belongs in the other as well.
    Equipe->setRefreshSql(QStringList{QStringLiteral("SELECT O.*, U.A_NOME AS NOMEPROFISSIONAL, D.NOME FROM OCORRENCIA2 O"),
                                      QStringLiteral("INNER JOIN USUARIOS U ON U.CODIGO = O.PROFISSIONAL"),
                                      QStringLiteral("LEFT JOIN DEPTO D ON D.DEPTO = U.DEPTO"), QStringLiteral("WHERE O.ID = :ID")}
                              .join(QLatin1Char('\n')));
    Equipe->addField(QStringLiteral("ID"))->readOnly = true;
    Equipe->addField(QStringLiteral("TURNO"))->editMask = QStringLiteral(">LL;0;_");
    // Besides refusing a bad code, this copies the user's name into the joined column, so the grid
    // shows whose code was typed before the row is posted and read again.
    Equipe->addField(QStringLiteral("PROFISSIONAL"))->onValidate = [this](db::Field& f) {
        const QString nome = ocorrenciaProfissional(f.value());
        if (db::Field* n = Equipe->findField(QStringLiteral("NOMEPROFISSIONAL"))) n->setValue(nome);
    };
    // A member needs a report with a number to hang on. With no report, or with one not yet saved,
    // relatorioAtual is invalid and the insert is dropped without a message.
    Equipe->beforeInsert = [this](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        if (!relatorioAtual().isValid()) db::abort();
    };
    Equipe->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Equipe->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // Ties the new row to the current report; the column is not shown in the grid, so this is
    // where it gets its value.
    Equipe->afterInsert = [this](db::DataSet& ds) { regra::poe(&ds, "OCORRENCIA", relatorioAtual()); };
    Equipe->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (regra::nulo(&ds, "PROFISSIONAL")) throw db::RequiredFieldError(&ds, QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"));
        if (regra::tx(&ds, "TURNO").trimmed().isEmpty()) throw db::RequiredFieldError(&ds, QStringLiteral("TURNO"), QStringLiteral("Turno"));
        // The shift is stored trimmed and in capitals: " sn " becomes "SN", the same form as the
        // grid's pick list.
        regra::poe(&ds, "TURNO", regra::tx(&ds, "TURNO").trimmed().toUpper());
        ocorrenciaCarimbo(ds);
    };
    // Commits the member and reads the team again, then returns to the row saved; the reading also
    // fills the department, which the validation of the code does not set.
    Equipe->afterPost = [this](db::DataSet& ds) { releNaChave(&ds, ds.fieldByName(QStringLiteral("ID"))->value()); };
    Equipe->afterDelete = [this](db::DataSet& ds) { releNaChave(&ds, QVariant()); };
    xEquipe = new db::DataSource(Equipe, this);

    // The occurrences of the current report.
    Ocorrencias = new db::DataSet(s.Fatura, s.TransFatura, this);
    Ocorrencias->setObjectName(QStringLiteral("Ocorrencias"));
    // Ordered by the number drawn at the post, so the occurrences appear in the order they were
    // recorded, whatever their DATA and HORA say.
    Ocorrencias->setSql(QStringList{QStringLiteral("SELECT * FROM OCORRENCIA3 WHERE OCORRENCIA = :OCORRENCIA"), QStringLiteral("ORDER BY ID")});
    Ocorrencias->keyFields = QStringLiteral("ID");
    Ocorrencias->generatorField = {QStringLiteral("ID"), QStringLiteral("GEN_OCORRENCIA3"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Ocorrencias->setInsertSql(QStringLiteral(
        "INSERT INTO OCORRENCIA3 (ID, OCORRENCIA, DATA, HORA, DESCRICAO, USER1, DATAUSER1, IP1, VERSAO1) "
        "VALUES (:ID, :OCORRENCIA, :DATA, :HORA, :DESCRICAO, :USER1, :DATAUSER1, :IP1, :VERSAO1)"));
    Ocorrencias->setModifySql(QStringLiteral(
        "UPDATE OCORRENCIA3 SET DATA = :DATA, HORA = :HORA, DESCRICAO = :DESCRICAO, USER2 = :USER2, DATAUSER2 = :DATAUSER2, IP2 = :IP2, "
        "VERSAO2 = :VERSAO2 WHERE ID = :OLD_ID"));
    Ocorrencias->setDeleteSql(QStringLiteral("DELETE FROM OCORRENCIA3 WHERE ID = :OLD_ID"));
    Ocorrencias->setRefreshSql(QStringLiteral("SELECT * FROM OCORRENCIA3 WHERE ID = :ID"));
    Ocorrencias->addField(QStringLiteral("ID"))->readOnly = true;
    Ocorrencias->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Ocorrencias->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    // Same condition as for the team: the right to include, and a saved report to belong to.
    Ocorrencias->beforeInsert = [this](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        if (!relatorioAtual().isValid()) db::abort();
    };
    Ocorrencias->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Ocorrencias->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    // Takes the date from the report and not from the clock, so a report written for another day
    // gets occurrences of that day by default.
    Ocorrencias->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "OCORRENCIA", relatorioAtual());
        regra::poe(&ds, "DATA", Relatorio->fieldByName(QStringLiteral("DATA"))->value());
        const QTime agora = QTime::currentTime();
        // Seconds are dropped, to match the hh:mm shown: at 14:37:52 the row gets 14:37:00.
        regra::poe(&ds, "HORA", QTime(agora.hour(), agora.minute()));
    };
    Ocorrencias->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (regra::nulo(&ds, "DATA")) throw db::RequiredFieldError(&ds, QStringLiteral("DATA"), QStringLiteral("Data"));
        if (regra::nulo(&ds, "HORA")) throw db::RequiredFieldError(&ds, QStringLiteral("HORA"), QStringLiteral("Hora"));
        // A description made of spaces alone counts as missing. The text is only tested trimmed;
        // what was typed is stored as it stands.
        if (regra::tx(&ds, "DESCRICAO").trimmed().isEmpty())
            throw db::RequiredFieldError(&ds, QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"));
        ocorrenciaCarimbo(ds);
    };
    Ocorrencias->afterPost = [this](db::DataSet& ds) { releNaChave(&ds, ds.fieldByName(QStringLiteral("ID"))->value()); };
    Ocorrencias->afterDelete = [this](db::DataSet& ds) { releNaChave(&ds, QVariant()); };
    xOcorrencias = new db::DataSource(Ocorrencias, this);

    // ---- layout
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    auto* topo = new QHBoxLayout;
    BotaoAuditoria = ocorrenciaBotao(this, topo, QStringLiteral("BotaoAuditoria"), QStringLiteral("Auditória - F12"));
    topo->addStretch();
    raiz->addLayout(topo);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    auto* cadastro = new QWidget(Paginas);
    cadastro->setObjectName(QStringLiteral("PaginaCadastro"));
    auto* colunaCad = new QVBoxLayout(cadastro);
    auto* campos = new QGridLayout;
    const auto rotulo = [cadastro](const char* t) { return new QLabel(QString::fromUtf8(t), cadastro); };
    campos->addWidget(rotulo("Número"), 0, 0);
    ui::DBEdit* numero = ocorrenciaEdit(cadastro, xRelatorio, "ID");
    // The number comes from the generator, so the box merely shows it and stays empty while a new
    // report is being written.
    numero->setReadOnly(true);
    campos->addWidget(numero, 0, 1);
    campos->addWidget(rotulo("Data"), 0, 2);
    campos->addWidget(ocorrenciaEdit(cadastro, xRelatorio, "DATA"), 0, 3);
    campos->addWidget(rotulo("Profissional"), 0, 4);
    ComboProfissional = new QComboBox(cadastro);
    ComboProfissional->setObjectName(QStringLiteral("ComboProfissional"));
    ComboProfissional->setMinimumWidth(280);
    campos->addWidget(ComboProfissional, 0, 5);
    campos->addWidget(rotulo("Data/Hora conferênia Carro Emergência"), 1, 0, 1, 2);
    campos->addWidget(ocorrenciaEdit(cadastro, xRelatorio, "HORA_CARRO"), 1, 2);
    campos->addWidget(rotulo("Data/Hora conferênia Laringoscópio"), 1, 3);
    campos->addWidget(ocorrenciaEdit(cadastro, xRelatorio, "HORA_LARINGO"), 1, 4);
    campos->addWidget(rotulo("Data/Hora conferênia Desfibrilador"), 2, 0, 1, 2);
    campos->addWidget(ocorrenciaEdit(cadastro, xRelatorio, "HORA_DESFIBRILADOR"), 2, 2);
    campos->setColumnStretch(5, 1);
    colunaCad->addLayout(campos);
    colunaCad->addWidget(rotulo("Observação"));
    auto* observacao = new ui::DBRichEdit(cadastro);
    observacao->setObjectName(QStringLiteral("w_OBSERVACAO"));
    // OBSERVACAO is handled as plain text although the control is a rich editor; the list page
    // shows the same column in a grid cell.
    observacao->setPlainField(true);
    observacao->setDataSource(xRelatorio);
    observacao->setDataField(QStringLiteral("OBSERVACAO"));
    observacao->setMaximumHeight(110);
    colunaCad->addWidget(observacao);

    auto* grades = new QHBoxLayout;
    auto* painelEquipe = new QGroupBox(QStringLiteral("Profissionais"), cadastro);
    painelEquipe->setObjectName(QStringLiteral("PainelProfissionais"));
    GradeEquipe = new ui::DBGrid(painelEquipe);
    GradeEquipe->setObjectName(QStringLiteral("GradeEquipe"));
    GradeEquipe->setDataSource(xEquipe);
    GradeEquipe->setEditable(true);
    GradeEquipe->setColumns({{QStringLiteral("PROFISSIONAL"), QStringLiteral("Código"), 70},
                             {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Nome Profissional"), 220},
                             {QStringLiteral("NOME"), QStringLiteral("Setor"), 120},
                             {QStringLiteral("TURNO"), QStringLiteral("Turno"), 55}});
    // Name and department belong to the user's own record and are no part of this dataset's
    // statements, so an edit in these cells would not be stored.
    GradeEquipe->setFieldReadOnly(QStringLiteral("NOMEPROFISSIONAL"), true);
    GradeEquipe->setFieldReadOnly(QStringLiteral("NOME"), true);
    // The lookup on the code column ends in BuscaMembro through the grid's onLookup. It goes
    // through runGuarded because the grid, not a guarded button, makes the call.
    ui::GridEditor membro;
    membro.lookup = true;
    GradeEquipe->setFieldEditor(QStringLiteral("PROFISSIONAL"), membro);
    ui::GridEditor turno;
    // The shifts offered for picking. The check in beforePost asks only that the text is not
    // blank; it does not compare it with this list.
    turno.pickList = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("SN"), QStringLiteral("MT")};
    GradeEquipe->setFieldEditor(QStringLiteral("TURNO"), turno);
    GradeEquipe->onLookup = [this](db::Field*, int, const QString&) { ui::runGuarded([this] { BuscaMembro(); }); };
    (new QVBoxLayout(painelEquipe))->addWidget(GradeEquipe);
    auto* painelOcorrencias = new QGroupBox(QStringLiteral("Ocorrências"), cadastro);
    painelOcorrencias->setObjectName(QStringLiteral("PainelOcorrencias"));
    GradeOcorrencias = new ui::DBGrid(painelOcorrencias);
    GradeOcorrencias->setObjectName(QStringLiteral("GradeOcorrencias"));
    GradeOcorrencias->setDataSource(xOcorrencias);
    GradeOcorrencias->setEditable(true);
    GradeOcorrencias->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                                  {QStringLiteral("HORA"), QStringLiteral("Hora"), 55},
                                  {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 360}});
    (new QVBoxLayout(painelOcorrencias))->addWidget(GradeOcorrencias);
    grades->addWidget(painelEquipe, 1);
    grades->addWidget(painelOcorrencias, 1);
    colunaCad->addLayout(grades, 1);
    Paginas->addTab(cadastro, QStringLiteral("Cadastro"));

    auto* listagem = new QWidget(Paginas);
    listagem->setObjectName(QStringLiteral("PaginaListagem"));
    GradeListagem = new ui::DBGrid(listagem);
    GradeListagem->setObjectName(QStringLiteral("GradeListagem"));
    // The list uses the same source as the first page, so there is a single current report: moving
    // in this grid also changes the report, team and occurrences shown on "Cadastro".
    GradeListagem->setDataSource(xRelatorio);
    GradeListagem->setSelectionBehavior(QAbstractItemView::SelectRows);
    GradeListagem->setColumns({{QStringLiteral("ID"), QStringLiteral("Número"), 70},
                               {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                               {QStringLiteral("PROFISSIONAL"), QStringLiteral("Profissional"), 85},
                               {QStringLiteral("OBSERVACAO"), QStringLiteral("Observação"), 500},
                               {QStringLiteral("USER1"), QStringLiteral("Usuário"), 70},
                               {QStringLiteral("DATAUSER1"), QStringLiteral("Data Inclusão"), 130}});
    (new QVBoxLayout(listagem))->addWidget(GradeListagem);
    Paginas->addTab(listagem, QStringLiteral("Listagem"));
    raiz->addWidget(Paginas, 1);

    auto* barra = new QHBoxLayout;
    LabelEstado = new QLabel(QStringLiteral("Navegando..."), this);
    LabelEstado->setObjectName(QStringLiteral("LabelEstado"));
    barra->addWidget(LabelEstado);
    BotaoPrimeiro = ocorrenciaBotao(this, barra, QStringLiteral("BotaoPrimeiro"), QStringLiteral("|<"), QStringLiteral("Primeiro Registro"));
    BotaoAnterior = ocorrenciaBotao(this, barra, QStringLiteral("BotaoAnterior"), QStringLiteral("<"), QStringLiteral("Registro Anterior"));
    BotaoProximo = ocorrenciaBotao(this, barra, QStringLiteral("BotaoProximo"), QStringLiteral(">"), QStringLiteral("Próximo Registro"));
    BotaoUltimo = ocorrenciaBotao(this, barra, QStringLiteral("BotaoUltimo"), QStringLiteral(">|"), QStringLiteral("Ultimo Registro"));
    BotaoIncluir = ocorrenciaBotao(this, barra, QStringLiteral("BotaoIncluir"), QStringLiteral("Incluir"));
    BotaoAlterar = ocorrenciaBotao(this, barra, QStringLiteral("BotaoAlterar"), QStringLiteral("Alterar"));
    BotaoExcluir = ocorrenciaBotao(this, barra, QStringLiteral("BotaoExcluir"), QStringLiteral("Excluir"));
    BotaoGravar = ocorrenciaBotao(this, barra, QStringLiteral("BotaoGravar"), QStringLiteral("Gravar"));
    BotaoCancelar = ocorrenciaBotao(this, barra, QStringLiteral("BotaoCancelar"), QStringLiteral("Cancelar"));
    BotaoImprimir = ocorrenciaBotao(this, barra, QStringLiteral("BotaoImprimir"), QStringLiteral("Imprimir"));
    barra->addStretch();
    raiz->addLayout(barra);

    // Every button goes through ui::guarded, so an abort or an error raised by a rule in the
    // datasets is dealt with there and does not escape into Qt's event loop.
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    liga(BotaoIncluir, [this] { Incluir(); });
    liga(BotaoAlterar, [this] { Alterar(); });
    liga(BotaoExcluir, [this] { Excluir(); });
    liga(BotaoGravar, [this] { Gravar(); });
    liga(BotaoCancelar, [this] { Cancelar(); });
    liga(BotaoImprimir, [this] { Imprimir(); });
    liga(BotaoAuditoria, [this] { Auditoria(); });
    // The numbers run upwards: first is the lowest, next the next higher.
    liga(BotaoPrimeiro, [this] { Relatorio->last(); });
    // The list runs downwards, so the moves are reversed: with reports 3, 2, 1 and the cursor on
    // 2, next() goes to 1, the previous number. If the ORDER BY of the list changes, these four
    // buttons must change with it.
    liga(BotaoAnterior, [this] { Relatorio->next(); });
    liga(BotaoProximo, [this] { Relatorio->prior(); });
    liga(BotaoUltimo, [this] { Relatorio->first(); });
    // A shortcut does not look at the button, so its state is tested here; otherwise F12 would
    // open the audit while a record is being edited.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this, ui::guarded([this] {
                                  if (BotaoAuditoria->isEnabled()) Auditoria();
                              }));
    f12->setContext(Qt::WidgetWithChildrenShortcut);

    {
        // The users are read once, when the window is built; one registered later appears after
        // the window is opened again. Inactive users are listed too, so an old report can still
        // show its professional's name.
        db::Query q(s.Fatura, s.TransFatura);
        q.setSql(QStringLiteral("SELECT CODIGO, A_NOME FROM USUARIOS WHERE A_NOME IS NOT NULL ORDER BY A_NOME"));
        ui::runGuarded([&] {
            q.open();
            for (; !q.eof(); q.next())
                ComboProfissional->addItem(q.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed(), q.fieldByName(QStringLiteral("CODIGO"))->asInteger());
        });
    }
    // This signal comes from a choice made by the user, not from setCurrentIndex. The choice is
    // written only while the report is being edited, and the combo is then set again from the
    // field, so a refused choice does not stay on screen.
    connect(ComboProfissional, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (ocorrenciaEditando(Relatorio)) regra::poe(Relatorio, "PROFISSIONAL", ComboProfissional->itemData(i).toInt());
        });
        mostraProfissional();
    });

    // Entering a grid while the report is being written saves the report
    // first, so a new team or occurrence row carries its number.
    for (QWidget* g : {static_cast<QWidget*>(GradeEquipe), static_cast<QWidget*>(GradeOcorrencias)}) {
        // The focus may land on a widget inside the grid, so the children get the filter as well.
        // Those created after this point are not covered by the loop.
        g->installEventFilter(this);
        for (QWidget* filho : g->findChildren<QWidget*>()) filho->installEventFilter(this);
    }

    // Moving to another report reads its team and occurrences. While the report is being written
    // they are left alone: a new one has no number to read them by, and the post reopens the list
    // and brings this notice again.
    connect(xRelatorio, &db::DataSource::recordChanged, this, [this] {
        if (!ocorrenciaEditando(Relatorio)) ui::runGuarded([this] { abreDetalhes(); });
        mostraProfissional();
    });
    connect(xRelatorio, &db::DataSource::layoutChanged, this, [this] { mostraProfissional(); });
    connect(xRelatorio, &db::DataSource::fieldChanged, this, [this] { mostraProfissional(); });
    // The team and the occurrences count too: a row being edited in either grid disables the
    // navigation and most of the report's buttons.
    for (db::DataSource* fonte : {xRelatorio, xEquipe, xOcorrencias})
        connect(fonte, &db::DataSource::stateChanged, this, [this] {
            estadoMudou();
            mostraProfissional();
        });

    // Opening stands on the first report; its team and occurrences follow it.
    ui::runGuarded([this] { Relatorio->open(); });
    // Called here as well so that buttons and combo are right even if the opening failed and no
    // notice came: with the dataset closed, everything that needs a row is disabled.
    estadoMudou();
    mostraProfissional();
}

// The signals are cut first, so the cancels below do not call slots that touch a window being
// taken down. The hooks after post and delete are cleared because they would commit and reopen.
// Rows still being edited are cancelled, details before the report, and so are lost and not saved.
TCad_Ocorrencia::~TCad_Ocorrencia()
{
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    for (db::DataSet* ds : {Equipe, Ocorrencias, Relatorio}) {
        ds->afterPost = nullptr;
        ds->afterDelete = nullptr;
        if (ocorrenciaEditando(ds)) ds->cancel();
    }
}

// ID of the report the details may hang on, or an invalid QVariant when the list is closed or
// empty, or when the report is new and has no number yet. A report in Edit still gives its ID.
// Callers must test isValid() first.
QVariant TCad_Ocorrencia::relatorioAtual() const
{
    if (!Relatorio->active() || Relatorio->isEmpty() || Relatorio->state() == db::State::Insert) return {};
    const db::Field* f = Relatorio->fieldByName(QStringLiteral("ID"));
    return f->isNull() ? QVariant() : f->value();
}

void TCad_Ocorrencia::abreDetalhes()
{
    const QVariant id = relatorioAtual();
    for (db::DataSet* ds : {Equipe, Ocorrencias}) {
        // A detail row still being written belongs to the report being left, so it is dropped
        // before its set is closed.
        if (ocorrenciaEditando(ds)) ds->cancel();
        ds->close();
        if (!Relatorio->active()) continue;
        // Without a current report the sets are opened for number -1, which gives empty grids that
        // still have their columns, and not closed ones.
        ds->setParam(QStringLiteral("OCORRENCIA"), id.isValid() ? id.toInt() : -1);
        ds->open();
    }
}

// Called after each post and delete of the three sets: commits, reads the list again and goes back
// to the row of the given key. An invalid or null key skips the search. The transaction is shared,
// so the commit also makes permanent whatever else is pending in it.
void TCad_Ocorrencia::releNaChave(db::DataSet* ds, const QVariant& chave)
{
    ds->transaction()->commitRetaining();
    // The list is told once, on its row: a report's team and occurrences are
    // read by that notice, not once per step of the reopening.
    const db::ControlsHeld avisa(*ds);
    ds->close();
    ds->open();
    if (chave.isValid() && !chave.isNull()) ds->locate(QStringLiteral("ID"), {chave});
}

bool TCad_Ocorrencia::event(QEvent* e)
{
    // Coming back to the window recomputes the buttons, since they depend on rights that are asked
    // again at each call.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { estadoMudou(); });
    return QWidget::event(e);
}

// Saves the report when the focus enters one of the grids. On success the post has already
// reopened the details for the saved number, and the event goes on to the grid. On failure the
// event is swallowed and the grid gives up the focus.
bool TCad_Ocorrencia::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && ocorrenciaEditando(Relatorio)) {
        bool salvo = false;
        ui::runGuarded([this, &salvo] {
            Gravar();
            // Success is read from the state, not from Gravar having returned: if it is aborted on
            // the way, this line is not reached and salvo stays false.
            salvo = !ocorrenciaEditando(Relatorio);
        });
        if (!salvo) {
            // The report could not be saved: the cursor stays on it.
            if (auto* w = qobject_cast<QWidget*>(obj)) w->clearFocus();
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

// Works out every button from the states of the three datasets, with no state of its own, so it
// may be called at any time and as often as needed.
void TCad_Ocorrencia::estadoMudou()
{
    const bool editando = ocorrenciaEditando(Relatorio);
    const bool detalhe = ocorrenciaEditando(Equipe) || ocorrenciaEditando(Ocorrencias);
    // A team or occurrence row being edited blocks navigation too: going to another report would
    // make abreDetalhes cancel that row.
    const bool navegando = Relatorio->active() && !editando && !detalhe;
    const bool temLinha = Relatorio->active() && !Relatorio->isEmpty();
    LabelEstado->setText(ui::RecordWindow::statusText(editando ? Relatorio->state() : db::State::Browse));
    for (QPushButton* b : {BotaoPrimeiro, BotaoAnterior, BotaoProximo, BotaoUltimo}) b->setEnabled(navegando);
    BotaoAuditoria->setEnabled(navegando && temLinha);
    BotaoImprimir->setEnabled(navegando && temLinha);
    // Needs no current row, unlike Alterar and Excluir, so the first report can be added to an
    // empty table.
    BotaoIncluir->setEnabled(navegando && DireitoNaJanela(this, "INCLUIR"));
    BotaoAlterar->setEnabled(navegando && temLinha && DireitoNaJanela(this, "ALTERAR"));
    BotaoExcluir->setEnabled(navegando && temLinha && DireitoNaJanela(this, "EXCLUIR"));
    // These two serve the report alone; a row being edited in a grid does not enable them.
    BotaoGravar->setEnabled(editando);
    BotaoCancelar->setEnabled(editando);
}

void TCad_Ocorrencia::mostraProfissional()
{
    // Keeps the combo silent while it is set from the field, so nothing takes the update for a
    // choice made by the user.
    const QSignalBlocker b(ComboProfissional);
    const bool temLinha = Relatorio->active() && !Relatorio->isEmpty();
    // findData gives -1 for a code that is not in the list, such as a user without a name. The
    // combo is then blank while the field keeps its code.
    ComboProfissional->setCurrentIndex(temLinha && !regra::nulo(Relatorio, "PROFISSIONAL")
                                           ? ComboProfissional->findData(regra::inteiro(Relatorio, "PROFISSIONAL"))
                                           : -1);
    ComboProfissional->setEnabled(ocorrenciaEditando(Relatorio));
}

void TCad_Ocorrencia::Incluir()
{
    if (ocorrenciaEditando(Relatorio)) return;
    // beforeInsert asks for the same right again. Asked here first, a refusal comes before the
    // page is changed.
    ExigeDireito(this, "INCLUIR");
    Paginas->setCurrentIndex(0);
    Relatorio->append();
    if (auto* obs = findChild<QWidget*>(QStringLiteral("w_OBSERVACAO"))) obs->setFocus();
}

// Does nothing when there is no row or when an edit is already open, so a repeated call does not
// disturb what is being typed.
void TCad_Ocorrencia::Alterar()
{
    if (ocorrenciaEditando(Relatorio) || !Relatorio->active() || Relatorio->isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    Paginas->setCurrentIndex(0);
    Relatorio->edit();
}

void TCad_Ocorrencia::Gravar()
{
    if (!ocorrenciaEditando(Relatorio)) return;
    // Text still in an editor is not yet in the field, so each editor of the report hands it over
    // before the post. One that refuses its text stops the saving, and the report stays in edit to
    // be corrected.
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->dataSource() == xRelatorio && !e->commit()) db::abort();
    // Of the rich editors only the one with the focus is committed here, as the one the user may
    // still be typing in.
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>())
        if (e->hasFocus()) e->commit();
    // Goes on through beforePost, for rights, required fields and stamp, and then afterPost, which
    // commits and returns to the saved row.
    Relatorio->post();
}

// Drops the changes to the report only; team and occurrence rows already posted were committed one
// by one and stay.
void TCad_Ocorrencia::Cancelar()
{
    if (ocorrenciaEditando(Relatorio)) Relatorio->cancel();
}

void TCad_Ocorrencia::Excluir()
{
    if (ocorrenciaEditando(Relatorio) || !Relatorio->active() || Relatorio->isEmpty()) return;
    // Asked before the confirmation, so a user without the right is not questioned about something
    // he cannot do.
    ExigeDireito(this, "EXCLUIR");
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    // afterDelete commits and reopens the list; the notice that follows reads the details of the
    // report then current.
    Relatorio->remove();
}

// Puts the user picked in the search into the team. A row already being edited receives the code;
// otherwise the current member is replaced, and a new row is started only when the team is empty.
void TCad_Ocorrencia::BuscaMembro()
{
    if (!Equipe->active()) return;
    TConsulta* c = Consulta();
    if (!c || c->ShowUsuario() != TConsulta::Escolheu) return;
    const int codigo = c->CodigoUser();
    // A code of zero or less is no user, so the row is not even put into edit.
    if (codigo <= 0) return;
    if (!ocorrenciaEditando(Equipe)) {
        if (Equipe->isEmpty()) Equipe->append();
        else Equipe->edit();
    }
    regra::poe(Equipe, "PROFISSIONAL", codigo);
}

void TCad_Ocorrencia::Imprimir()
{
    // The document is asked for by the report's number, not from the grids, so rows still being
    // written are posted first to be in the database by then.
    for (db::DataSet* ds : {Equipe, Ocorrencias})
        if (ocorrenciaEditando(ds)) ds->post();
    const QVariant id = relatorioAtual();
    if (!id.isValid()) return;
    const report::Document doc = ocorrencia::RelatorioOcorrencia(id.toInt());
    if (doc.pages.empty()) {
        ui::warning(QStringLiteral("Nenhum registro encontrado para impressão"));
        return;
    }
    fichasmedico::mostra(doc, false);
}

void TCad_Ocorrencia::Auditoria()
{
    if (!Relatorio->active() || Relatorio->isEmpty()) return;
    // Null columns become empty text, as in a report never changed, whose second set of stamps is
    // null.
    const auto tx = [this](const char* c) { return regra::nulo(Relatorio, c) ? QString() : regra::tx(Relatorio, c).trimmed(); };
    const auto momento = [this](const char* c) {
        return regra::nulo(Relatorio, c) ? QString() : Relatorio->fieldByName(QLatin1String(c))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    // All the arguments are texts, so the compiler does not notice a swap: the two users, the two
    // moments, then address and version of the inclusion, then those of the last change.
    MostraAuditoria(tx("USER1"), tx("USER2"), momento("DATAUSER1"), momento("DATAUSER2"), tx("IP1"), tx("VERSAO1"), tx("IP2"), tx("VERSAO2"));
}
