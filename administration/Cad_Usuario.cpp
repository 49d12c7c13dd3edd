/*
 * Drives the window that registers the system's users: one USUARIOS row at a time is shown and
 * edited through Usuarios, while stocks, units, dependents and accesses hang from it as detail
 * lists. Buttons, shortcuts and grids call the window's methods, which act on the datasets; the
 * hooks set in the constructor then validate, stamp and commit, and the signals of xUsuarios bring
 * the result back to the screen. A second list, DadosUsuarios()->Usuarios, feeds the listing page,
 * the recorded errors and the recipient of the e-mails, and its current user may differ from the
 * one shown. The password travels apart from the row, through MudouSenha and m_senhaNova. Pages
 * open their lists when entered.
 */
#include "administration/Cad_Usuario.h"

#include <QtCore/QBuffer>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <optional>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QPixmap>
#include <QtGui/QShortcut>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "administration/BuscaConfiguracao.h"
#include "administration/CatalogoParametros.h"
#include "administration/DireitosJanela.h"
#include "administration/FiltrosUsuario.h"
#include "administration/ListasAcesso.h"
#include "clinical_documents/BancoImagens.h"
#include "core/NBioBSP.h"
#include "data/Email.h"
#include "data/Programas.h"
#include "core/Documentos.h"
#include "core/RespostaCep.h"
#include "core/Formatacao.h"
#include "core/SenhaHash.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosCEP.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "patients/ConsultaListaPac.h"
#include "data/Parametros.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Usuario.h"

namespace {

// The name under which the rights on this window are looked up, both by the buttons and by the
// dataset hooks. It holds accented letters, so it has to go through fromUtf8 wherever it is passed
// on.
const char kUsuarioPrograma[] = "Cadastro de Usuários";

// The columns the window writes; the password has its own statement.
const char kUsuarioColunas[] =
    "A_NOME APELIDO A_CPF EXPIRA SOLICITASENHA ATIVO USUARIOAD DEPTO FUNCAO MATRICULA MEDICO NASCIMENTO SEXO "
    "DATAADMISSAO HORAINICIO HORAFIM MAQUINAS CEP UF CIDADE BAIRRO ENDERECO TELEFONE1 TELEFONE2 CELULAR EMAIL SMTP "
    "SMTPUSERID SMTPSENHA PORTAEMAIL EMAILSSL EMAILAUTENTIC OBSERVACAO FOTO INFORME1 INFORME2 SUPERACESSO SUPERACESSO1 "
    "SUPERACESSO2 FINANCEIROP FINANCEIROR LABORATORIO HTML USER2 USERDATA2 IP2 VERSAO2";

// Both an edit and an insertion count as editing. The active test comes first, so a closed dataset
// is simply not being edited.
bool usuarioEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// Keeps the digits in their order and drops the rest: "(71) 3333-4444" becomes "7133334444". A
// text without digits gives an empty string.
QString usuarioDigitos(const QString& s)
{
    QString d;
    for (const QChar c : s)
        if (c.isDigit()) d += c;
    return d;
}

// Runs a one-value statement whose parameter is :CODIGO and returns its first column, or 0 when no
// row comes. It shares the dataset's transaction, so it also sees rows written there and not yet
// committed; GeraProfissional depends on that.
int usuarioConta(db::DataSet* ds, const QString& sql, int codigo)
{
    db::Query q(ds->database(), ds->transaction());
    q.setSql(sql);
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    return q.eof() ? 0 : q.field(0)->asInteger();
}

// A list of rows hanging from the shown user (its parameter :CODIGO comes
// from the user's row): statements from the table's columns, each save and
// deletion committed at once.
struct UsuarioSatelite {
    QString select;       // columns and joins
    QString filtro;       // the user's rows and their order
    QString tabela;
    QString chave;        // the table's key
    // Differs from chave when the select joins tables: the refresh needs the qualified
    // "A.ACESSO_UNIDADE_ID", while the insert, update and delete use the plain ACESSO_UNIDADE_ID.
    QString chaveSelect;  // the key as the select names it
    QString gerador;
    QStringList colunas;  // written besides the key
};

// Builds the dataset from the description and leaves it closed, owned by dono. For ACESSOESTOQUE
// the insert becomes "INSERT INTO ACESSOESTOQUE (INDICE, ESTOQUE, USUARIO) VALUES (:INDICE,
// :ESTOQUE, :USUARIO)". The link to the user is not filled here: the caller's afterInsert must put
// it, or the new row would not belong to the user listed.
db::DataSet* usuarioSatelite(QObject* dono, db::DataSource* usuario, const UsuarioSatelite& d)
{
    TSGBD& s = *SGBD();
    auto* ds = new db::DataSet(s.Fatura, s.TransFatura, dono);
    ds->setSql(d.select + QLatin1Char(' ') + d.filtro);
    const QString& tabela = d.tabela;
    const QString& chave = d.chave;
    const QString& gerador = d.gerador;
    const QStringList& colunas = d.colunas;
    ds->keyFields = chave;
    ds->generatorField = {chave, gerador, 1, db::DataSet::GeneratorField::Apply::OnPost};
    QStringList sets, valores;
    // One pass fills both lists, so the order of the values stays that of the column names joined
    // below.
    for (const QString& c : colunas) {
        sets << c + QStringLiteral(" = :") + c;
        valores << QStringLiteral(":") + c;
    }
    ds->setInsertSql(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:%2, %4)")
                         .arg(tabela, chave, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    ds->setModifySql(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3").arg(tabela, sets.join(QStringLiteral(", ")), chave));
    ds->setDeleteSql(QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(tabela, chave));
    // Reuses the select with its joins but not filtro, so one row is read again by its key and the
    // joined names, such as the unit's NOME, come back with it.
    ds->setRefreshSql(d.select + QStringLiteral(" WHERE %1 = :%2").arg(d.chaveSelect, chave));
    ds->setMasterSource(usuario);
    // The commit keeps the transaction going, so the open lists stay usable. The transaction is
    // the same TransFatura that Usuarios and the other lists use: a commit made here also commits
    // whatever else is pending in it.
    const auto grava = [ds](db::DataSet&) { ds->transaction()->commitRetaining(); };
    ds->afterPost = grava;
    ds->afterDelete = grava;
    return ds;
}

}  // namespace

// Order matters here: the form's controls first, then the datasets with their hooks, then grids,
// buttons and signals, and only at the end the first opening, so that the first row shown already
// passes through all the rules and handlers.
TCad_Usuario::TCad_Usuario(QWidget* parent) : QWidget(parent), m_ui(new Ui::TCad_Usuario)
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    Usuarios = new db::DataSet(s.Fatura, s.TransFatura, this);
    Usuarios->setObjectName(QStringLiteral("USUARIOS"));
    Usuarios->setSql(QStringList{QStringLiteral("SELECT * FROM USUARIOS"), QStringLiteral("WHERE CODIGO = 0")});
    Usuarios->keyFields = QStringLiteral("CODIGO");
    Usuarios->generatorField = {QStringLiteral("CODIGO"), QStringLiteral("GEN_USUARIO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Usuarios->insertedRowLine = {1, QStringLiteral("WHERE CODIGO = :CODIGO_NOVO"), QStringLiteral("CODIGO_NOVO")};
    const QStringList colunas = QString::fromLatin1(kUsuarioColunas).split(QLatin1Char(' '));
    QStringList sets, novos, valores;
    for (const QString& c : colunas) sets << c + QStringLiteral(" = :") + c;
    // The insert also writes the key and the creation stamp (USER1, USERDATA1, IP1, VERSAO). The
    // update is built from colunas alone, so a later edit never rewrites who created the user.
    novos << colunas << QStringLiteral("CODIGO") << QStringLiteral("USER1") << QStringLiteral("USERDATA1") << QStringLiteral("IP1")
          << QStringLiteral("VERSAO");
    for (const QString& c : novos) valores << QStringLiteral(":") + c;
    Usuarios->setInsertSql(QStringLiteral("INSERT INTO USUARIOS (") + novos.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
    Usuarios->setModifySql(QStringLiteral("UPDATE USUARIOS SET ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE CODIGO = :OLD_CODIGO"));
    Usuarios->setDeleteSql(QStringLiteral("DELETE FROM USUARIOS WHERE CODIGO = :OLD_CODIGO"));
    Usuarios->setRefreshSql(QStringLiteral("SELECT * FROM USUARIOS WHERE CODIGO = :CODIGO"));

    Usuarios->afterOpen = [this](db::Query& q) {
        // The fields live on across reopenings: their rules are hung once.
        if (regra::campo(&q, "A_CPF")->onValidate) return;
        // An empty CPF passes here and is caught by beforePost instead. The length is tested
        // before the check digits: "123.456.789-09" has 14 characters and is refused for its
        // punctuation. The code after recusa counts on it not returning.
        regra::campo(&q, "A_CPF")->onValidate = [](db::Field& f) {
            const QString cpf = f.asString().trimmed();
            if (cpf.isEmpty()) return;
            if (cpf.size() != 11)
                regra::recusa(ui::MsgKind::Warning, QStringLiteral("AtençãoDeve-se Digitar CPF Valido\rsem ., / ou - "));
            if (!core::ValidaCPF(cpf)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Número de C.P.F. Invalido."));
        };
        // The birth must lie more than 360 days back: 361 days ago, plus 360, is yesterday and
        // passes; 360 days ago gives today and is refused. An empty date is accepted.
        regra::campo(&q, "NASCIMENTO")->onValidate = [](db::Field& f) {
            if (f.isNull()) return;
            if (!(f.asDateTime().date().addDays(360) < QDate::currentDate()))
                regra::recusa(ui::MsgKind::Warning, QStringLiteral("Data de Nascimento Invalidada"));
        };
        // An empty value is accepted and leaves the user without a professional; any other code
        // must exist in MEDICOS.
        regra::campo(&q, "MEDICO")->onValidate = [this](db::Field& f) {
            if (f.isNull() || f.asString().trimmed().isEmpty()) return;
            if (usuarioConta(Usuarios, QStringLiteral("SELECT COUNT(*) FROM MEDICOS WHERE A_MEDICOS = :CODIGO"), f.asInteger()) == 0)
                regra::recusa(ui::MsgKind::Warning, QStringLiteral("Profissional não Cadastrado"));
        };
        for (const char* c : {"HORAINICIO", "HORAFIM"}) regra::soHora(&q, c);
        regra::campo(&q, "CEP")->onValidate = [this](db::Field& f) { ConfereCEP(f.asString().trimmed()); };
    };
    Usuarios->afterInsert = [this](db::DataSet& ds) {
        // A new user must get a password: with the flag set, beforePost checks the entry even if
        // nobody typed in it.
        MudouSenha = true;
        m_ui->EditSenha->clear();
        regra::poe(&ds, "CODIGO", ProximoCodigo(QStringLiteral("GEN_USUARIO")));
        regra::poe(&ds, "EXPIRA", QDate::currentDate().addDays(1000));
        // The company's city and state are only a proposal, and are left out while its dataset is
        // missing or closed. ConfereCEP replaces them on a new row once a postal code is found.
        if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active()) {
            regra::poe(&ds, "CIDADE", regra::tx(DadosEmpresa()->Empresas, "CIDADE").left(20));
            regra::poe(&ds, "UF", regra::tx(DadosEmpresa()->Empresas, "UF"));
        }
        regra::poe(&ds, "ATIVO", QStringLiteral("S"));
        regra::poe(&ds, "MAQUINAS", 1);
        regra::poe(&ds, "SOLICITASENHA", QStringLiteral("S"));
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "USERDATA1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(20));
        regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema.left(20));
        // The proposed working hours cover the whole day, 00:00 to 23:59. The date part is only a
        // carrier, since both fields are ruled as hours by soHora.
        regra::poe(&ds, "HORAINICIO", QDateTime(QDate::currentDate(), QTime(0, 0)));
        regra::poe(&ds, "HORAFIM", QDateTime(QDate::currentDate(), QTime(23, 59)));
    };
    // An ordinary edit starts with the password untouched. Only typing in EditSenha sets the flag
    // again, so the stored password survives a change of, say, the address.
    Usuarios->afterEdit = [this](db::DataSet& ds) {
        MudouSenha = false;
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "USERDATA2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP2", Arquivos::IPEstacao.left(20));
        regra::poe(&ds, "VERSAO2", Arquivos::VersaoSistema.left(20));
    };
    // Runs before anything reaches the database: required fields, then the clean-up of codes and
    // telephones, then the password. A refusal at any of these steps stops the post, and the row
    // stays in editing.
    Usuarios->beforePost = [this](db::DataSet& ds) {
        // Taken while the state still tells an insertion from an edit; the password check below
        // needs the difference.
        m_novo = ds.state() == db::State::Insert;
        // The dataset's required-field error: shown naming the box of the
        // field as the window labels it, the cursor put there.
        for (const char* c : {"A_CPF", "APELIDO", "DEPTO"})
            if (regra::nulo(&ds, c) || regra::tx(&ds, c).trimmed().isEmpty())
                throw db::RequiredFieldError(&ds, QLatin1String(c), QLatin1String(c));
        // Masks and typed punctuation are dropped, so these columns hold digits only. A null stays
        // null instead of becoming an empty text.
        for (const char* c : {"CEP", "TELEFONE1", "TELEFONE2", "CELULAR"})
            if (!regra::nulo(&ds, c)) regra::poe(&ds, c, usuarioDigitos(regra::tx(&ds, c)));
        if (!MudouSenha) return;
        // Read now: the entry is cleared when the row is shown again after the post.
        m_senhaNova = m_ui->EditSenha->text();
        // RecusaSenha answers with the reason for refusing, or an empty text when the password
        // will do. For an existing user it also gets the stored SENHA; a new one has none to
        // compare with.
        const QString recusa = RecusaSenha(m_senhaNova, m_novo ? QString() : regra::tx(&ds, "SENHA"));
        if (!recusa.isEmpty()) regra::recusa(ui::MsgKind::Warning, recusa);
        // Each accepted password is valid for 180 days from today. On a new user this replaces the
        // 1000 days proposed by afterInsert, since his first save always brings a password.
        regra::poe(&ds, "EXPIRA", QDate::currentDate().addDays(180));
    };
    // The password goes in the same unit of work as the row: one commit.
    Usuarios->afterPost = [this](db::DataSet&) {
        if (MudouSenha) gravaSenha();
        Usuarios->transaction()->commitRetaining();
    };
    Usuarios->afterDelete = [this](db::DataSet&) { Usuarios->transaction()->commitRetaining(); };
    xUsuarios = new db::DataSource(Usuarios, this);
    xUsuarios->autoEdit = false;

    Estoques = usuarioSatelite(this, xUsuarios,
                               {QStringLiteral("SELECT INDICE, ESTOQUE, USUARIO FROM ACESSOESTOQUE"),
                                QStringLiteral("WHERE USUARIO = :CODIGO ORDER BY ESTOQUE"), QStringLiteral("ACESSOESTOQUE"), QStringLiteral("INDICE"),
                                QStringLiteral("INDICE"), QStringLiteral("GEN_ACESSOESTOQUE"), {QStringLiteral("ESTOQUE"), QStringLiteral("USUARIO")}});
    // The row hangs from the shown user only through this column: the list is filtered by USUARIO
    // = :CODIGO, so without it the new stock would be gone at the next opening.
    Estoques->afterInsert = [this](db::DataSet& ds) { regra::poe(&ds, "USUARIO", usuarioMostrado()); };
    Unidades = usuarioSatelite(
        this, xUsuarios,
        {QStringLiteral("SELECT A.ACESSO_UNIDADE_ID, A.PESSOA, A.PESSOA_TIPO, A.UNIDADE, U.NOME FROM ACESSO_UNIDADE A "
                        "LEFT JOIN UNIDADENEGOCIO U ON U.CODIGO = A.UNIDADE"),
         QStringLiteral("WHERE A.PESSOA = :CODIGO AND A.PESSOA_TIPO = 'U' ORDER BY U.NOME"), QStringLiteral("ACESSO_UNIDADE"),
         QStringLiteral("ACESSO_UNIDADE_ID"), QStringLiteral("A.ACESSO_UNIDADE_ID"), QStringLiteral("GEN_ACESSO_UNIDADE_ID"),
         {QStringLiteral("PESSOA"), QStringLiteral("PESSOA_TIPO"), QStringLiteral("UNIDADE")}});
    // The list asks for PESSOA and PESSOA_TIPO = 'U' together, so a new row needs both values to
    // be found again.
    Unidades->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "PESSOA", usuarioMostrado());
        regra::poe(&ds, "PESSOA_TIPO", QStringLiteral("U"));
    };
    Dependentes = usuarioSatelite(
        this, xUsuarios,
        {QStringLiteral("SELECT P.ID, P.USUARIO, P.PACIENTE, P.PARENTESCO, P.USER1, P.USER2, P.IP1, P.IP2, P.VERSAO1, P.VERSAO2, "
                        "P.DATAUSER1, P.DATAUSER2, C.A_NOME, K.NOME FROM PARENTE P LEFT JOIN PACIENTE C ON C.CODIGOPAC = P.PACIENTE "
                        "LEFT JOIN PARENTESCO K ON K.CODIGO = P.PARENTESCO"),
         QStringLiteral("WHERE P.USUARIO = :CODIGO ORDER BY P.ID"), QStringLiteral("PARENTE"), QStringLiteral("ID"), QStringLiteral("P.ID"),
         QStringLiteral("GEN_PARENTE"),
         {QStringLiteral("USUARIO"), QStringLiteral("PACIENTE"), QStringLiteral("PARENTESCO"), QStringLiteral("USER1"), QStringLiteral("USER2"),
          QStringLiteral("IP1"), QStringLiteral("IP2"), QStringLiteral("VERSAO1"), QStringLiteral("VERSAO2"), QStringLiteral("DATAUSER1"),
          QStringLiteral("DATAUSER2")}});
    // The first stamp of the row; afterEdit fills the second set (USER2, DATAUSER2, IP2, VERSAO2)
    // and leaves this one as it was. The IP is cut at 16 characters here, against 20 in USUARIOS.
    Dependentes->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "USUARIO", usuarioMostrado());
        regra::poe(&ds, "USER1", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER1", QDateTime::currentDateTime());
        regra::poe(&ds, "IP1", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema.left(20));
    };
    Dependentes->afterEdit = [](db::DataSet& ds) {
        regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt());
        regra::poe(&ds, "DATAUSER2", QDateTime::currentDateTime());
        regra::poe(&ds, "IP2", Arquivos::IPEstacao.left(16));
        regra::poe(&ds, "VERSAO2", Arquivos::VersaoSistema.left(20));
    };
    // A plain query, without statements to write, as the access log is only looked at. CODIGO
    // comes from the user shown; SISTEMA has to be set before each opening, which mudouPagina
    // does.
    Acessos = new db::Query(s.Fatura, s.TransFatura, this);
    Acessos->setSql(QStringLiteral("SELECT INDICE, ENTRADA, SAIDA, IP, VERSAO FROM LOGUSUARIO WHERE USUARIO = :CODIGO AND SISTEMA = :SISTEMA "
                                   "ORDER BY INDICE DESC"));
    // An access keeps its hour: the grid shows it and sizes its columns by it.
    for (const char* c : {"ENTRADA", "SAIDA"}) Acessos->addField(QLatin1String(c))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    Acessos->setMasterSource(xUsuarios);
    const struct {
        ui::DBGrid* grade;
        db::Query* lista;
        QList<ui::GridColumn> colunas;
    } grades[] = {
        {m_ui->GradeEstoques, Estoques, {{QStringLiteral("ESTOQUE"), QStringLiteral("Estoque"), 90}}},
        {m_ui->GradeUnidades, Unidades, {{QStringLiteral("UNIDADE"), QStringLiteral("Cod."), 60}, {QStringLiteral("NOME"), QStringLiteral("Unidade"), 220}}},
        {m_ui->GradeLog, Acessos,
         {{QStringLiteral("ENTRADA"), QStringLiteral("Entrada"), 130}, {QStringLiteral("SAIDA"), QStringLiteral("Saída"), 130},
          {QStringLiteral("IP"), QStringLiteral("IP"), 100}, {QStringLiteral("VERSAO"), QStringLiteral("Versão"), 100}}},
        {m_ui->GradeDependentes, Dependentes,
         {{QStringLiteral("PACIENTE"), QStringLiteral("Paciente"), 80}, {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 320},
          {QStringLiteral("PARENTESCO"), QStringLiteral("Parentesco"), 80}, {QStringLiteral("NOME"), QStringLiteral("Descrição do Parentesco"), 220}}},
    };
    // Each grid gets a data source of its own, owned by the window. All but the access log can be
    // edited in place, and those edits go through the hooks of the list behind the grid.
    for (const auto& g : grades) {
        g.grade->setDataSource(new db::DataSource(g.lista, this));
        g.grade->setColumns(g.colunas);
        g.grade->setEditable(g.lista != Acessos);
        LigaPintaLinhasGrade(*g.grade);
    }
    // These names come from joined tables and are in none of the write statements; a text typed
    // over them would never be saved. They change when the code beside them does.
    for (const char* c : {"NOME"}) m_ui->GradeUnidades->setFieldReadOnly(QLatin1String(c), true);
    for (const char* c : {"A_NOME", "NOME"}) m_ui->GradeDependentes->setFieldReadOnly(QLatin1String(c), true);
    m_ui->GradeUnidades->setFieldEditor(QStringLiteral("UNIDADE"), {true, {}, false, false});
    // Anything but 1 from the lookup, or a unit not above zero, leaves the row alone. The edit is
    // started only from Browse: in a row just being inserted the value must go into that same row.
    m_ui->GradeUnidades->onLookup = [this](db::Field*, int, const QString&) {
        TConsulta* c = Consulta();
        if (!c || c->ShowUnidadeNegocio() != 1) return;
        const int unidade = c->inteiro(QStringLiteral("UnidadeNegocio"));
        if (unidade <= 0) return;
        if (Unidades->state() == db::State::Browse) Unidades->edit();
        regra::poe(Unidades, "UNIDADE", unidade);
    };
    m_ui->GradeDependentes->setFieldEditor(QStringLiteral("PACIENTE"), {true, {}, false, false});
    // The dialog is prepared before it is shown, and its patient is used only when ShowPaciente
    // returns 1. As with the units, a row being inserted keeps its state and only a browsed one is
    // put into edit.
    m_ui->GradeDependentes->onLookup = [this](db::Field*, int, const QString&) {
        TConsultaListaPac* l = ConsultaListaPac();
        if (!l) return;
        l->BitBtn4->setVisible(true);
        l->btnIncluir->setVisible(true);
        l->IncluirSomenteNome = false;
        if (l->ShowPaciente() != 1) return;
        if (Dependentes->state() == db::State::Browse) Dependentes->edit();
        regra::poe(Dependentes, "PACIENTE", l->CodigoPacNo());
    };
    // The list of users, its department filter and the errors recorded against each.
    Erros = usuarioSatelite(this, DadosUsuarios()->xUsuario,
                            {QStringLiteral("SELECT SEQUENCIA, CODIGO, DATA, ACONTECIDO FROM ERROSUSER"),
                             QStringLiteral("WHERE CODIGO = :CODIGO ORDER BY DATA DESC"), QStringLiteral("ERROSUSER"), QStringLiteral("SEQUENCIA"),
                             QStringLiteral("SEQUENCIA"), QStringLiteral("ERROSUSER"),
                             {QStringLiteral("CODIGO"), QStringLiteral("DATA"), QStringLiteral("ACONTECIDO")}});
    // Errors hang from the user selected in the listing, through DadosUsuarios()->xUsuario, and
    // not from the one on the registration page. The code is therefore taken from that list.
    Erros->afterInsert = [](db::DataSet& ds) {
        regra::poe(&ds, "CODIGO", regra::inteiro(DadosUsuarios()->Usuarios, "CODIGO"));
        regra::poe(&ds, "DATA", QDate::currentDate());
    };
    // The user's row and every list hanging from it are changed only with
    // the logged user's right on this window, whatever started the change (a
    // button, a grid key, a lookup, a linked professional, a photo).
    for (db::DataSet* ds : {Usuarios, Estoques, Unidades, Dependentes, Erros}) {
        // Each event holds one function: assigning beforeInsert, beforeEdit or beforeDelete of
        // these datasets anywhere else would replace the check of the right instead of adding to
        // it.
        ds->beforeInsert = [](db::DataSet&) { ExigeDireitoPrograma(QString::fromUtf8(kUsuarioPrograma), "INCLUIR"); };
        ds->beforeEdit = [](db::DataSet&) { ExigeDireitoPrograma(QString::fromUtf8(kUsuarioPrograma), "ALTERAR"); };
        ds->beforeDelete = [](db::DataSet&) { ExigeDireitoPrograma(QString::fromUtf8(kUsuarioPrograma), "EXCLUIR"); };
    }
    m_ui->GradeLista->setDataSource(DadosUsuarios()->xUsuario);
    m_ui->GradeLista->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 70},
                                  {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 360},
                                  {QStringLiteral("EMAIL"), QStringLiteral("E-mail"), 280}});
    LigaPintaLinhasGrade(*m_ui->GradeLista);
    // A header whose sections are not clickable does not emit sectionClicked, and the ordering
    // below would never be called.
    m_ui->GradeLista->horizontalHeader()->setSectionsClickable(true);
    connect(m_ui->GradeLista->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::runGuarded([this, c] { OrdenaLista(c); }); });
    // Brings the user of the listing to the registration page. It is ignored during an edit,
    // because abreUsuario closes the dataset and the pending changes would be lost.
    connect(m_ui->GradeLista, &QAbstractItemView::doubleClicked, this, [this] {
        ui::runGuarded([this] {
            if (usuarioEditando(Usuarios) || DadosUsuarios()->Usuarios->isEmpty()) return;
            abreUsuario(regra::inteiro(DadosUsuarios()->Usuarios, "CODIGO"));
            m_ui->PageControl1->setCurrentWidget(m_ui->TabCadastro);
        });
    });
    m_ui->GradeErros->setDataSource(new db::DataSource(Erros, this));
    m_ui->GradeErros->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 100},
                                  {QStringLiteral("ACONTECIDO"), QStringLiteral("Acontecido"), 600}});
    m_ui->GradeErros->setEditable(true);
    LigaPintaLinhasGrade(*m_ui->GradeErros);
    // The handlers may refuse by throwing, and an exception must not travel through Qt's event
    // loop; guarded catches it at the slot.
    const auto ligaLista = [this](QAbstractButton* botao, std::function<void()> f) {
        connect(botao, &QAbstractButton::clicked, this, ui::guarded(std::move(f)));
    };
    ligaLista(m_ui->BotaoIncluirErro, [this] { Erros->append(); });
    ligaLista(m_ui->BotaoExcluirErro, [this] {
        if (!Erros->isEmpty() && ui::confirm(QStringLiteral("Excluir Registro?"))) Erros->remove();
    });
    ligaLista(m_ui->BotaoSalvarErro, [this] {
        if (usuarioEditando(Erros)) Erros->post();
    });
    connect(m_ui->GradeErros->dataSource(), &db::DataSource::stateChanged, this, [this] { estadoErros(); });
    m_ui->BotaoLimpaFiltro->setVisible(false);
    // The activated signal comes only from the user's own choice, so the code can move the box
    // without filtering again.
    connect(m_ui->ComboFiltro, &QComboBox::activated, this, [this](int i) { ui::runGuarded([this, i] { FiltraLista(i); }); });
    ligaLista(m_ui->BotaoLimpaFiltro, [this] { FiltraLista(-1); });

    // The business units are a page of installations that produce by unit.
    m_ui->PainelUnidades->setVisible(LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S"));
    if (TDados* d = Dados())
        for (QLabel* t : {m_ui->TituloJanela, m_ui->TituloPainelEstoques, m_ui->TituloPainelUnidades, m_ui->TituloPainelLog, m_ui->TituloErros}) ui::paintTitle(t, d->CorTitulo);

    Deptos = new db::Query(s.Fatura, s.TransFatura, this);
    Deptos->setSql(QStringLiteral("SELECT DEPTO, NOME FROM DEPTO ORDER BY NOME"));

    LigaControlesRegistro(m_ui->TabCadastro, xUsuarios);
    LigaControlesRegistro(m_ui->TabOutros, xUsuarios);
    LigaControlesRegistro(m_ui->TabParametros, xUsuarios);
    m_ui->NomeParametros->setReadOnly(true);
    m_ui->w_CODIGO->setReadOnly(true);
    m_ui->w_CEP->setEditMask(QStringLiteral("99.999-999;0;_"));

    Parametros = m_ui->Parametros;
    // The page gets functions, not values, because both answers change while it lives: another
    // user may be shown, and the right to alter is asked at the moment it is needed.
    Parametros->setModoUsuario([this] { return usuarioMostrado(); }, [this] { return direito("ALTERAR"); });
    Parametros->recuperar = [this] { RecuperaParametros(); };

    // A cancelled dialog gives an empty name, which eventFilter takes as no photo chosen.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Foto"), QString(), QStringLiteral("Imagens (*.bmp *.BMP *.png *.jpg *.jpeg)"));
    };
    const auto liga = [this](QAbstractButton* b, std::function<void()> f) {
        connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f)));
    };
    liga(m_ui->BotaoIncluir, [this] { Incluir(); });
    liga(m_ui->BotaoAlterar, [this] { Alterar(); });
    liga(m_ui->BotaoExcluir, [this] { Excluir(); });
    liga(m_ui->BotaoGravar, [this] { Gravar(); });
    liga(m_ui->BotaoCancelar, [this] { Cancelar(); });
    liga(m_ui->BotaoVaiPara, [this] { VaiPara(); });
    liga(m_ui->BotaoBuscaNome, [this] { BuscaNome(); });
    liga(m_ui->BotaoProfissional, [this] { GeraProfissional(); });
    liga(m_ui->BotaoDigital, [this] { CadastrarDigital(); });
    liga(m_ui->BotaoListaDepto, [this] { ListaPorDepartamentos(); });
    liga(m_ui->BotaoAniversariantes, [this] { ListaAniversariantes(); });
    liga(m_ui->BotaoListaLog, [this] { ListaDeLog(); });
    liga(m_ui->BotaoEnviarEmail, [this] { EnviarEmail(); });
    liga(m_ui->BotaoMapa, [this] { Mapa(); });
    liga(m_ui->BotaoBemVindo, [this] { EnviaEmailUsuario(EmailUsuario::BemVindo); });
    liga(m_ui->BotaoAcessosEmail, [this] { EnviaEmailUsuario(EmailUsuario::Acessos); });
    liga(m_ui->BotaoAdvertencia, [this] { EnviaEmailUsuario(EmailUsuario::Advertencia); });
    liga(m_ui->BotaoAuditoria, [this] {
        const auto t = [this](const char* c) { return regra::tx(Usuarios, c); };
        MostraAuditoria(t("USER1"), t("USER2"), t("USERDATA1"), t("USERDATA2"), t("IP1"), t("VERSAO"), t("IP2"), t("VERSAO2"));
    });
    // The kinds are 1 first, 2 previous, 3 next and 4 last; Excluir uses 4 as well. The lambda
    // copies the number, since this table ends with the constructor.
    const struct {
        QPushButton* botao;
        int tipo;
    } navega[] = {{m_ui->BotaoPrimeiro, 1}, {m_ui->BotaoAnterior, 2}, {m_ui->BotaoProximo, 3}, {m_ui->BotaoUltimo, 4}};
    for (const auto& n : navega)
        liga(n.botao, [this, tipo = n.tipo] { NavegaRegistro(QStringLiteral("CODIGO"), QStringLiteral("GEN_USUARIO"), xUsuarios, tipo, 1); });
    // A shortcut stays live while its button is disabled. That is why the methods test for
    // themselves: Incluir and Alterar look at the button, the others at the state of the dataset.
    const struct {
        const char* tecla;
        std::function<void()> acao;
    } teclas[] = {{"Ctrl+N", [this] { Incluir(); }}, {"Ctrl+E", [this] { Alterar(); }}, {"Ctrl+G", [this] { Gravar(); }},
                  {"F6", [this] { VaiPara(); }}, {"F3", [this] { BuscaNome(); }}};
    for (const auto& t : teclas) new QShortcut(QKeySequence(QLatin1String(t.tecla)), this, ui::guarded(t.acao));

    // The textEdited signal comes from typing only. Clearing the entry by code, as mostraLinha
    // does, therefore does not mark the password as changed.
    connect(m_ui->EditSenha, &QLineEdit::textEdited, this, [this](const QString& texto) {
        MudouSenha = true;
        m_ui->LBS->setText(ForcaSenha(texto));
    });
    // The department's list is its field's box (a required field left empty is named by it).
    ui::markFieldControl(m_ui->ComboDepto, xUsuarios, QStringLiteral("DEPTO"));
    connect(m_ui->ComboDepto, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (usuarioEditando(Usuarios) && i >= 0) regra::poe(Usuarios, "DEPTO", m_ui->ComboDepto->itemData(i));
        });
    });
    connect(m_ui->ComboAtivo, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            // The position in the box is the index here: 0 is S, 1 is B, 2 is N. The same
            // correspondence is written out the other way round in mostraLinha, and both must
            // change together with the items of the box.
            static const char* estados[] = {"S", "B", "N"};
            if (usuarioEditando(Usuarios) && i >= 0 && i < 3) regra::poe(Usuarios, "ATIVO", QLatin1String(estados[i]));
        });
    });
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int p) { ui::runGuarded([this, p] { mudouPagina(p); }); });
    connect(xUsuarios, &db::DataSource::recordChanged, this, [this] { mostraLinha(); });
    connect(xUsuarios, &db::DataSource::stateChanged, this, [this] {
        estadoMudou();
        // A new row's defaults are shown in the choice boxes too.
        if (Usuarios->state() == db::State::Insert) mostraLinha();
    });
    m_ui->w_FOTO->installEventFilter(this);
    m_ui->TituloJanela->installEventFilter(this);
    m_ui->w_MEDICO->installEventFilter(this);

    // A failure of the database here is reported and the window still gets built; estadoMudou runs
    // outside the guard, so the buttons match whatever was opened.
    ui::runGuarded([this] {
        Deptos->open();
        // The name is what the boxes show and the code is kept as the item's data. mostraLinha
        // finds the department by that code, the choice writes it to DEPTO, and FiltraLista uses
        // it as the filter.
        for (; !Deptos->eof(); Deptos->next()) {
            m_ui->ComboDepto->addItem(Deptos->field(1)->asString(), Deptos->field(0)->asInteger());
            m_ui->ComboFiltro->addItem(Deptos->field(1)->asString(), Deptos->field(0)->asInteger());
        }
        // Adding the first item to an empty box selects it; going back to -1 shows that no
        // department filter is on yet.
        m_ui->ComboFiltro->setCurrentIndex(-1);
        Deptos->close();
        abreUsuario(Sessao().UsuarioEmUso.toInt());
    });
    estadoMudou();
}

TCad_Usuario::~TCad_Usuario()
{
    // The datasets go after the screen: they tell it nothing more.
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    // The datasets are children of the window and are destroyed after this body, when the members
    // that afterPost uses no longer exist. Clearing the hook keeps a late post from reaching them.
    Usuarios->afterPost = nullptr;
    // Frees only the structure holding the pointers; the controls themselves belong to their
    // parent widgets and go with them.
    delete m_ui;
}

// Scores from 0 to 100: 15 points from 6 characters, 10 more from 8, and 25 for each kind present
// among special, capital and digit. "Senha123" has 8 characters, a capital and digits: 15 + 10 +
// 25 + 25 = 75. Repeating a kind earns nothing more.
int TCad_Usuario::PontosSenha(const QString& senha)
{
    // Accented letters count as special characters. An accented capital such as "É" earns the
    // special points but not those of a capital, which are for A to Z alone.
    static const QString especiais = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ~!-,.@#$%¨&*()_;:?/\\]}{[´`=+");
    int pontos = senha.size() >= 6 ? 15 : 0;
    if (senha.size() >= 8) pontos += 10;
    bool especial = false, maiuscula = false, digito = false;
    for (const QChar c : senha) {
        if (especiais.contains(c)) especial = true;
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) maiuscula = true;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digito = true;
    }
    return pontos + (especial ? 25 : 0) + (maiuscula ? 25 : 0) + (digito ? 25 : 0);
}

// The limits are tested from the highest down, so the first one reached decides. Six characters
// with a capital and a digit make 65, "Média"; "Ótima" takes all 100 points, that is, 8 characters
// and the three kinds.
QString TCad_Usuario::ForcaSenha(const QString& senha)
{
    const int p = PontosSenha(senha);
    if (p >= 100) return QStringLiteral("Ótima");
    if (p >= 75) return QStringLiteral("Boa");
    if (p >= 60) return QStringLiteral("Média");
    if (p >= 40) return QStringLiteral("Regular");
    return QStringLiteral("Fraca");
}

void TCad_Usuario::abreUsuario(int codigo)
{
    Usuarios->close();
    Usuarios->clearParams();
    Usuarios->setSqlLine(1, QStringLiteral("WHERE CODIGO = :CODIGO_MOSTRADO"));
    Usuarios->setParam(QStringLiteral("CODIGO_MOSTRADO"), codigo);
    Usuarios->open();
}

// Gives 0 when the dataset is closed or empty; callers take 0 as no user.
int TCad_Usuario::usuarioMostrado() const
{
    return Usuarios->active() && !Usuarios->isEmpty() ? regra::inteiro(Usuarios, "CODIGO") : 0;
}

// Only asks, for enabling buttons and choosing messages. The refusal itself comes from
// ExigeDireitoPrograma in the dataset hooks.
bool TCad_Usuario::direito(const char* coluna) const
{
    return DireitoPrograma(QString::fromUtf8(kUsuarioPrograma), coluna);
}

bool TCad_Usuario::event(QEvent* e)
{
    // Each time the window comes to the front the buttons are set again, so rights changed
    // meanwhile are noticed. The event still goes on to QWidget.
    if (e->type() == QEvent::WindowActivate) ui::runGuarded([this] { Ativa(); });
    return QWidget::event(e);
}

void TCad_Usuario::Ativa()
{
    estadoMudou();
}

// Sets the controls from three conditions: editing, browsing, and browsing with a row present.
// Incluir, Alterar and Excluir obey the button's enabled state, so what is decided here also rules
// their shortcuts.
void TCad_Usuario::estadoMudou()
{
    const bool editando = usuarioEditando(Usuarios);
    const bool navegando = Usuarios->active() && !editando;
    m_ui->LabelEstado->setText(editando ? (Usuarios->state() == db::State::Insert ? QStringLiteral("Incluindo...") : QStringLiteral("Editando..."))
                                        : QStringLiteral("Navegando..."));
    for (QPushButton* b : {m_ui->BotaoPrimeiro, m_ui->BotaoAnterior, m_ui->BotaoProximo, m_ui->BotaoUltimo, m_ui->BotaoVaiPara,
                           m_ui->BotaoBuscaNome, m_ui->BotaoProfissional, m_ui->BotaoDigital})
        b->setEnabled(navegando);
    m_ui->EditSenha->setEnabled(editando);
    m_ui->BotaoGravar->setEnabled(editando);
    m_ui->BotaoCancelar->setEnabled(editando);
    m_ui->ComboDepto->setEnabled(editando);
    m_ui->ComboAtivo->setEnabled(editando);
    const bool temLinha = navegando && !Usuarios->isEmpty();
    m_ui->BotaoIncluir->setEnabled(navegando && direito("INCLUIR"));
    m_ui->BotaoAlterar->setEnabled(temLinha && direito("ALTERAR"));
    m_ui->BotaoExcluir->setEnabled(temLinha && direito("EXCLUIR"));
}

// Brings to the screen what the bound controls do not show by themselves: the choice boxes, the
// photo, the password entry, the open page and the fingerprint button. With no row, the boxes go
// to -1 and the photo is emptied.
void TCad_Usuario::mostraLinha()
{
    const bool aberto = Usuarios->active() && !Usuarios->isEmpty();
    {
        // The box is moved by code, so its signals are held back. A department that is not in the
        // list gives -1 and leaves the box blank.
        const QSignalBlocker b(m_ui->ComboDepto);
        m_ui->ComboDepto->setCurrentIndex(aberto ? m_ui->ComboDepto->findData(regra::inteiro(Usuarios, "DEPTO")) : -1);
    }
    {
        const QSignalBlocker b(m_ui->ComboAtivo);
        const QString ativo = aberto ? regra::tx(Usuarios, "ATIVO").trimmed() : QString();
        m_ui->ComboAtivo->setCurrentIndex(ativo == QLatin1String("S") ? 0 : ativo == QLatin1String("B") ? 1 : ativo == QLatin1String("N") ? 2 : -1);
    }
    // While editing, the password being typed must survive a redraw, such as the one after
    // choosing a photo. Outside an edit it is wiped together with its strength label.
    if (!usuarioEditando(Usuarios)) {
        m_ui->EditSenha->clear();
        m_ui->LBS->setText(QString());
    }
    QPixmap foto;
    if (aberto) foto.loadFromData(regra::campo(Usuarios, "FOTO")->value().toByteArray());
    m_ui->w_FOTO->setPixmap(foto);
    // Only the page in front is refreshed for the new user; the others load when mudouPagina
    // enters them.
    if (m_ui->PageControl1->currentWidget() == m_ui->TabParametros && Parametros->Config->active()) {
        Parametros->mostraTodos();
        MostraArvore();
    }
    if (m_ui->PageControl1->currentWidget() == m_ui->TabDocumentos && aberto)
        m_ui->BancoImagens->AbreImagens(QStringLiteral("USUARIO") + QString::number(usuarioMostrado()));
    mostraDigital();
}

// Each block opens what its page needs on entering it, and most of them close it again on any
// other page. The hidden pages thus cost no queries while the user moves from record to record.
void TCad_Usuario::mudouPagina(int pagina)
{
    QWidget* atual = m_ui->PageControl1->widget(pagina);
    if (atual == m_ui->TabOutros) {
        Estoques->open();
        // isVisibleTo(this) tells whether the panel itself was left visible by the constructor,
        // even if the window is not on screen yet. A hidden panel's list is not opened.
        if (m_ui->PainelUnidades->isVisibleTo(this)) Unidades->open();
        // SISTEMA is set with the query closed, so the opening that follows reads the log of this
        // system with its latest entries.
        Acessos->close();
        Acessos->setParam(QStringLiteral("SISTEMA"), Arquivos::NomeSistema);
        Acessos->open();
    } else {
        for (db::Query* q : {static_cast<db::Query*>(Estoques), static_cast<db::Query*>(Unidades), Acessos}) {
            // A row still being edited in a grid is saved before its list closes, otherwise
            // changing page would discard it. Acessos is not a DataSet, so the cast gives null and
            // it is just closed.
            if (auto* e = qobject_cast<db::DataSet*>(q); e && usuarioEditando(e)) e->post();
            q->close();
        }
    }
    if (atual == m_ui->TabListagem) {
        // Reopened so that users just saved or removed appear correctly. Erros is opened after it,
        // because its rows depend on the list's current user.
        DadosUsuarios()->Usuarios->close();
        DadosUsuarios()->Usuarios->open();
        Erros->open();
        estadoErros();
    } else {
        if (usuarioEditando(Erros)) Erros->post();
        Erros->close();
    }
    if (atual == m_ui->TabDependentes) {
        Dependentes->close();
        Dependentes->open();
    }
    // The user's documents of the image bank, under "USUARIO" and his code.
    if (atual == m_ui->TabDocumentos) {
        m_ui->BancoImagens->AbreImagens(QStringLiteral("USUARIO") + QString::number(usuarioMostrado()));
        m_ui->BancoImagens->setFocus();
    } else {
        m_ui->BancoImagens->AbreImagens(QString());
    }
    if (atual == m_ui->TabParametros) {
        if (!Parametros->Config->active()) Parametros->LoadParametro(Arquivos::NomeSistema);
    } else {
        Parametros->fecha();
    }
}

// Called while the CEP field is being validated, it looks for the address first in the local
// postal base and then in the web service, and fills in the address fields of the same row. A code
// found in neither is refused; one that disagrees with the state is only warned about.
void TCad_Usuario::ConfereCEP(const QString& digitado)
{
    const QString cep = usuarioDigitos(digitado);
    if (cep.isEmpty()) return;
    const bool novo = Usuarios->state() == db::State::Insert;
    const auto vazio = [this](const char* c) { return regra::tx(Usuarios, c).trimmed().isEmpty(); };
    bool achado = false;
    // The postal base is optional: without a database name the search goes straight to the
    // service.
    if (SGBD() && SGBD()->CEP && !SGBD()->CEP->databaseName().isEmpty()) {
        db::Query* l = DadosCEP(this)->Logradouro;
        l->close();
        // The code is searched as a number, so leading zeros disappear: "01000000" is looked up as
        // 1000000.
        l->setParam(QStringLiteral("CEP"), cep.toInt());
        l->open();
        if (!l->eof()) {
            achado = true;
            // On a new row the state and city are replaced, because afterInsert had put the
            // company's there. On an existing one only empty fields are filled, and the district
            // and street are never overwritten from this source.
            if (novo || vazio("UF")) regra::poe(Usuarios, "UF", regra::tx(l, "UF").trimmed());
            if (novo || vazio("CIDADE")) regra::poe(Usuarios, "CIDADE", regra::tx(l, "CIDADE").trimmed().left(20));
            if (vazio("BAIRRO")) regra::poe(Usuarios, "BAIRRO", regra::tx(l, "BAIRRO").trimmed().left(20));
            if (vazio("ENDERECO")) regra::poe(Usuarios, "ENDERECO", regra::tx(l, "ENDERECO").trimmed().left(50));
        }
        l->close();
    }
    if (!achado) {
        // The public postal-code service, when the installation names one.
        const QString servico = ValorInstalacao(QStringLiteral("cep"), QStringLiteral("servico")).trimmed();
        core::EnderecoCep e;
        if (!servico.isEmpty()) {
            const net::HttpResponse r =
                net::Http::get(servico + QStringLiteral("/ws/") + cep + QStringLiteral("/json/?callback=meu_callback"), {}, 10000);
            // Without an answer from the service the code is refused, showing the HTTP status when
            // there was one and the network error otherwise.
            if (!r.ok()) regra::recusa(ui::MsgKind::Error, r.httpStatus ? QStringLiteral("HTTP %1").arg(r.httpStatus) : r.error);
            e = core::LeRespostaCep(r.body);
        }
        // Also reached when no service is configured, so a code missing from the local base ends
        // here.
        if (!e.achado)
            regra::recusa(ui::MsgKind::Information, QStringLiteral("CEP Inexistente.\rNão foi encontrado cep na nossa base, nem na internet"));
        const QString uf = e.uf.left(2);
        // The service's answer replaces all four fields, whatever they held, unlike the local
        // base. The texts are made to match the register: no accents, capitals, and cut at 20, 20
        // and 50 characters.
        if (!uf.isEmpty()) {
            regra::poe(Usuarios, "UF", uf);
            regra::poe(Usuarios, "CIDADE", core::RetiraAcentos(e.localidade).toUpper().left(20));
            regra::poe(Usuarios, "BAIRRO", core::RetiraAcentos(e.bairro).toUpper().left(20));
            regra::poe(Usuarios, "ENDERECO", core::RetiraAcentos(e.logradouro).toUpper().left(50));
        }
    }
    if (!core::ValidaCEP(cep, regra::tx(Usuarios, "UF").trimmed())) ui::warning(QStringLiteral("C.E.P. não Compativel com UF"));
}

void TCad_Usuario::FiltraLista(int indice)
{
    db::Query* lista = DadosUsuarios()->Usuarios;
    lista->close();
    if (indice >= 0) {
        lista->setSqlLine(1, QStringLiteral("where depto = :DEPTO_FILTRO"));
        lista->setParam(QStringLiteral("DEPTO_FILTRO"), m_ui->ComboFiltro->itemData(indice));
    } else {
        lista->setSqlLine(1, QStringLiteral("where codigo > 0"));
        // Besides the button, -1 may arrive from code, so the box is put back to blank here
        // without letting it signal.
        const QSignalBlocker b(m_ui->ComboFiltro);
        m_ui->ComboFiltro->setCurrentIndex(-1);
    }
    m_ui->BotaoLimpaFiltro->setVisible(indice >= 0);
    lista->open();
}

// The direction turns at each click, on whichever column it falls. A column without a field is
// ignored; otherwise the ORDER BY takes the name of the column's own field, never a typed text.
void TCad_Usuario::OrdenaLista(int coluna)
{
    db::Field* campo = m_ui->GradeLista->dataModel()->columnField(coluna);
    if (!campo) return;
    db::Query* lista = DadosUsuarios()->Usuarios;
    lista->close();
    lista->setSqlLine(2, QStringLiteral("ORDER BY ") + campo->fieldName());
    m_ordemDesc = !m_ordemDesc;
    lista->setSqlLine(3, m_ordemDesc ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    lista->open();
}

// The same division as estadoMudou, for the errors of the listing: adding and deleting only while
// browsing and with the right, saving only during an edit.
void TCad_Usuario::estadoErros()
{
    const bool navegando = Erros->active() && !usuarioEditando(Erros);
    m_ui->BotaoIncluirErro->setEnabled(navegando && direito("INCLUIR"));
    m_ui->BotaoExcluirErro->setEnabled(navegando && !Erros->isEmpty() && direito("EXCLUIR"));
    m_ui->BotaoSalvarErro->setEnabled(usuarioEditando(Erros));
}

// The button's state already sums up browsing and the right to include, so it is the only test.
// The append fires afterInsert, which fills the defaults before the cursor goes to the CPF.
void TCad_Usuario::Incluir()
{
    if (!m_ui->BotaoIncluir->isEnabled()) return;
    Usuarios->append();
    m_ui->PageControl1->setCurrentWidget(m_ui->TabCadastro);
    m_ui->w_A_CPF->setFocus();
}

void TCad_Usuario::Alterar()
{
    if (!m_ui->BotaoAlterar->isEnabled()) return;
    Usuarios->edit();
    if (m_ui->PageControl1->currentWidget() == m_ui->TabCadastro) m_ui->w_A_NOME->setFocus();
}

// All the work hangs on the post: beforePost validates, afterPost writes the password and commits.
// If one of them throws, the commit is not reached.
void TCad_Usuario::Gravar()
{
    if (!usuarioEditando(Usuarios)) return;
    Usuarios->post();
}

// Called by afterPost, before its commit, on the row just written; it makes no commit of its own.
// Only the hash goes to the database, and the typed text is cleared from memory as soon as it has
// been used.
void TCad_Usuario::gravaSenha()
{
    db::Query q(Usuarios->database(), Usuarios->transaction());
    q.setSql(QStringLiteral("UPDATE USUARIOS SET SENHA = :SENHA WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("SENHA"), geraHashSenha(m_senhaNova.trimmed()));
    m_senhaNova.clear();
    q.setParam(QStringLiteral("CODIGO"), regra::inteiro(Usuarios, "CODIGO"));
    q.execSQL();
}

void TCad_Usuario::Cancelar()
{
    if (!usuarioEditando(Usuarios)) return;
    if (!ui::confirm(QStringLiteral("Deseja Cancelar Atualização?"))) return;
    Usuarios->cancel();
    estadoMudou();
}

// The checks come before the question, so nobody confirms a deletion that would be refused. A user
// with rows counted in PACIENTE, CPS2 or INTER3, or who is the master user, is kept, and the
// message advises deactivating him when there are such rows.
void TCad_Usuario::Excluir()
{
    if (!m_ui->BotaoExcluir->isEnabled() || Usuarios->isEmpty()) return;
    const int codigo = regra::inteiro(Usuarios, "CODIGO");
    if (usuarioConta(Usuarios, QStringLiteral("SELECT COUNT(*) FROM PACIENTE WHERE CODIGO = :CODIGO"), codigo) > 0)
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("Existe ficha de paciente feita pelo Usuário.\rFavor desativar o usuário. Impossível excluir."));
    if (usuarioConta(Usuarios, QStringLiteral("SELECT COUNT(*) FROM CPS2 WHERE USER1 = :CODIGO"), codigo) > 0)
        regra::recusa(ui::MsgKind::Error,
                      QStringLiteral("Existem lançamentos feito pelo usuário em contas de amb/emerg.\rFavor desativar o usuário. Impossível excluir."));
    if (usuarioConta(Usuarios, QStringLiteral("SELECT COUNT(*) FROM INTER3 WHERE USER1 = :CODIGO"), codigo) > 0)
        regra::recusa(ui::MsgKind::Error,
                      QStringLiteral("Existe lançamento feito pelo usuário em contas de internamento.\rFavor desativar o usuário. Impossível excluir."));
    if (UsuarioMestre(codigo)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não é permitido a Exclusão do Usuário nº 1"));
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    // The right is demanded again by beforeDelete, and afterDelete commits. With the row gone, the
    // window moves to the last user.
    Usuarios->remove();
    NavegaRegistro(QStringLiteral("CODIGO"), QStringLiteral("GEN_USUARIO"), xUsuarios, 4, 1);
}

// An empty answer or a number not above zero is quietly ignored, while a text that is no number is
// refused. The code shown before is kept, because abreUsuario discards it and an unknown code must
// bring the former user back.
void TCad_Usuario::VaiPara()
{
    if (usuarioEditando(Usuarios)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    bool ok = false;
    const int codigo = core::RetiraAcentos(texto->trimmed()).toInt(&ok);
    if (!ok) regra::recusa(ui::MsgKind::Error, QStringLiteral("'%1' não é um número válido.").arg(texto->trimmed()));
    if (codigo <= 0) return;
    const int antes = usuarioMostrado();
    abreUsuario(codigo);
    if (Usuarios->isEmpty()) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        abreUsuario(antes);
    }
}

void TCad_Usuario::BuscaNome()
{
    if (usuarioEditando(Usuarios)) return;
    TConsulta* c = Consulta();
    if (!c || c->ShowUsuario() != 1) return;
    const int codigo = c->CodigoUser();
    if (codigo > 0) abreUsuario(codigo);
}

// Creates a MEDICOS record from the shown user and links it to him. If one with the same CPF
// exists, it is linked when the user has none, and the creation is refused in either case.
void TCad_Usuario::GeraProfissional()
{
    if (usuarioEditando(Usuarios) || Usuarios->isEmpty()) return;
    // It changes the user's row, and may include a professional.
    ExigeDireitoPrograma(QString::fromUtf8(kUsuarioPrograma), "ALTERAR");
    const QString cpf = regra::tx(Usuarios, "A_CPF").trimmed();
    db::Query existe(Usuarios->database(), Usuarios->transaction());
    existe.setSql(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CPF = :CPF"));
    existe.setParam(QStringLiteral("CPF"), cpf);
    existe.open();
    // Without a CPF there is nothing to match on, so a record found for an empty one does not
    // count.
    if (!cpf.isEmpty() && !existe.eof()) {
        const int medico = existe.field(0)->asInteger();
        existe.close();
        if (regra::tx(Usuarios, "MEDICO").trimmed().isEmpty()) {
            Usuarios->edit();
            regra::poe(Usuarios, "MEDICO", medico);
            Usuarios->post();
        }
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Já existe ficha de profissional pare este Usuário.\rImpossível Registrar novamente."));
    }
    existe.close();
    db::Query grupo(Usuarios->database(), Usuarios->transaction());
    grupo.setSql(QStringLiteral("SELECT FIRST 1 A_GRUPOM FROM GRUPOMED ORDER BY A_GRUPOM"));
    grupo.open();
    // The new professional needs a group, and the one with the lowest code is taken. Without any
    // group, nothing has been written yet when the refusal comes.
    if (grupo.eof())
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Impossível Registrar. Não existe nenhum grupo profissional cadastrado"));
    const int codigoGrupo = grupo.field(0)->asInteger();
    grupo.close();
    // Demanded only at this point, because linking an existing professional, above, changes just
    // the user's row.
    ExigeDireitoPrograma(QString::fromUtf8(kUsuarioPrograma), "INCLUIR");
    // The council by the function, whatever the letters' case.
    const QString funcao = regra::tx(Usuarios, "FUNCAO").trimmed().toUpper();
    // "Enfermeira" becomes "ENFERMEIRA", starts with ENF and gives COREN; "Fisioterapeuta" gives
    // CREFITO. Any other function, or none, falls to CRM.
    const QString conselho = funcao == QLatin1String("TECNICO DE ENFERMAGEM") || funcao.startsWith(QLatin1String("ENF")) ? QStringLiteral("COREN")
                             : funcao.startsWith(QLatin1String("FIS"))                                                   ? QStringLiteral("CREFITO")
                                                                                                                          : QStringLiteral("CRM");
    // The professional and the user's link to him are one unit of work.
    db::Query codigo(Usuarios->database(), Usuarios->transaction());
    // RDB$DATABASE has a single row, so the generator advances exactly once. Generators stand
    // outside transactions: if the insertion fails, the number is simply skipped.
    codigo.setSql(QStringLiteral("SELECT GEN_ID(GEN_MEDICOS, 1) FROM RDB$DATABASE"));
    codigo.open();
    const int medico = codigo.field(0)->asInteger();
    codigo.close();
    db::Query insere(Usuarios->database(), Usuarios->transaction());
    // :UF and :USUARIO each fill two columns from a single parameter. The user's CELULAR goes to
    // TELEFONE3 and his MATRICULA to A_CREMEB.
    insere.setSql(QStringLiteral(
        "INSERT INTO MEDICOS (A_MEDICOS, A_GRUPOM, A_CPF, TIPOCONSELHO, A_NOME, APELIDO, CEP, UF, CIDADE, BAIRRO, ENDERECO, EMAIL, "
        "TELEFONE1, NASCIMENTO, SEXO, TELEFONE3, UFCREMEB, A_CREMEB, ATIVO, CODIGO, A_CODIGO1, DATA1) VALUES (:A_MEDICOS, :GRUPO, "
        ":CPF, :CONSELHO, :A_NOME, :APELIDO, :CEP, :UF, :CIDADE, :BAIRRO, :ENDERECO, :EMAIL, :TELEFONE1, :NASCIMENTO, :SEXO, "
        ":CELULAR, :UF, :MATRICULA, 'S', :USUARIO, :USUARIO, CURRENT_TIMESTAMP)"));
    insere.setParam(QStringLiteral("A_MEDICOS"), medico);
    insere.setParam(QStringLiteral("GRUPO"), codigoGrupo);
    insere.setParam(QStringLiteral("CPF"), cpf);
    insere.setParam(QStringLiteral("CONSELHO"), conselho);
    for (const char* c : {"A_NOME", "APELIDO", "CEP", "UF", "CIDADE", "BAIRRO", "ENDERECO", "EMAIL", "TELEFONE1", "NASCIMENTO", "SEXO", "CELULAR"})
        insere.setParam(QLatin1String(c), regra::campo(Usuarios, c)->value());
    insere.setParam(QStringLiteral("MATRICULA"), regra::tx(Usuarios, "MATRICULA").trimmed());
    // Here USUARIO is whoever is logged in, recorded as the author, not the user being turned into
    // a professional.
    insere.setParam(QStringLiteral("USUARIO"), Sessao().UsuarioEmUso.toInt());
    // Not committed here. The post below runs in the same transaction and its afterPost commits
    // both, so the professional is not committed without the link.
    insere.execSQL();
    Usuarios->edit();
    // The validation of MEDICO looks the code up in the same transaction, so it finds the
    // professional inserted a moment ago although he is not committed yet.
    regra::poe(Usuarios, "MEDICO", medico);
    Usuarios->post();
    ui::warning(QStringLiteral("Profissional nº %1, registrado com sucesso\rFavor ir ao cadastro profissional completar o cadastro").arg(medico));
}

void TCad_Usuario::MostraArvore()
{
    Parametros->MostraArvore();
}

bool TCad_Usuario::IncParametro(const QString& descricao, const QString& parametro, const QString& valor, const QString& grupo)
{
    return Parametros->IncParametro(descricao, parametro, valor, grupo);
}

// Offers each parameter of the user catalogue to IncParametro and counts those it reports as
// created. With no user shown there is nobody to own them, and it returns 0 without a message.
int TCad_Usuario::RecuperaParametros()
{
    if (usuarioMostrado() <= 0) return 0;
    int criados = 0;
    for (const EntradaParametro& e : ParametrosUsuario())
        if (IncParametro(e.descricao, e.parametro, e.valor, e.grupo)) ++criados;
    Parametros->mostraTodos();
    MostraArvore();
    ui::information(QStringLiteral("Parametros do Usuário Gerados com sucesso!"));
    return criados;
}

// Returns false only when the image cannot be read, which is tested before any edit is started. On
// success the photo is in the row but not saved: the window stays in editing until Gravar or
// Cancelar.
bool TCad_Usuario::carregaFoto(const QString& arquivo)
{
    const QImage imagem(arquivo);
    if (imagem.isNull()) {
        ui::warning(QStringLiteral("Não foi possível ler a imagem:\r") + arquivo);
        return false;
    }
    if (!usuarioEditando(Usuarios)) {
        if (!direito("ALTERAR")) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para editar."));
        Usuarios->edit();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Whatever the format of the file, the field receives BMP bytes; mostraLinha loads them back
    // without being told the format.
    imagem.save(&buffer, "BMP");
    regra::poe(Usuarios, "FOTO", bytes);
    mostraLinha();
    return true;
}

// Watches three controls on behalf of the window. Returning true consumes the event; whatever is
// not handled goes on to QWidget.
bool TCad_Usuario::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == m_ui->TituloJanela && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] { ui::information(RegistroJson()); });
        return true;
    }
    if (obj == m_ui->w_FOTO && e->type() == QEvent::MouseButtonDblClick) {
        ui::runGuarded([this] {
            const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
            if (!arquivo.isEmpty()) carregaFoto(arquivo);
        });
        return true;
    }
    if (obj == m_ui->w_MEDICO && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // F1 or a letter opens the lookup of professionals, since a letter cannot be part of a
        // code. Digits and the editing keys pass through, so the code can still be typed.
        if (k->key() == Qt::Key_F1 || (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)) {
            ui::runGuarded([this] {
                TConsulta* c = Consulta();
                if (!c || c->ShowMedicos() != 1) return;
                const int medico = c->A_Medicos();
                if (medico <= 0) return;
                // Starting the edit fires beforeEdit, so the right to alter is checked before the
                // code is written.
                if (!usuarioEditando(Usuarios)) Usuarios->edit();
                regra::poe(Usuarios, "MEDICO", medico);
            });
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

// ------------------------------------------------------------------ e-mails to the user

namespace {

// The support contacts that close the users' e-mails (instalacao.ini [suporte]).
QStringList usuarioAssinatura()
{
    QStringList l{QStringLiteral("Brenvoldt"), QStringLiteral("Canais de Atendimento:")};
    // The order of these keys is the order of the lines in the e-mail; a contact left empty in the
    // installation takes no line.
    for (const char* chave : {"telefones", "video", "rede1", "rede2", "rede3", "email", "site"}) {
        const QString linha = ValorInstalacao(QStringLiteral("suporte"), QLatin1String(chave)).trimmed();
        if (!linha.isEmpty()) l << linha;
    }
    return l;
}

}  // namespace

// Writes the body and, when assunto is given, the subject. The person addressed is the current one
// of the listing, while the signature carries the name of the user open on the registration page.
// Missing rows give empty texts, not an error.
QStringList TCad_Usuario::CorpoEmailUsuario(EmailUsuario tipo, QString* assunto)
{
    db::Query* lista = DadosUsuarios()->Usuarios;
    const auto campo = [lista](const char* c) { return lista->active() && !lista->isEmpty() ? regra::tx(lista, c) : QString(); };
    const QString nome = campo("A_NOME");
    // Only "M" selects the masculine wording; an empty or different value gets the feminine one.
    const bool m = campo("SEXO") == QLatin1String("M");
    const QString assinante = Usuarios->active() && !Usuarios->isEmpty() ? regra::tx(Usuarios, "A_NOME") : QString();
    QString empresa;
    if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        empresa = regra::tx(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
    const QString naoRetornar = QStringLiteral("*** FAVOR NÃO RETORNAR ESTE EMAIL ***");
    QStringList l{(m ? QStringLiteral("Prezado Sr. ") : QStringLiteral("Prezada Sra. ")) + nome + QStringLiteral(", ")};
    switch (tipo) {
    case EmailUsuario::BemVindo:
        if (assunto) *assunto = QStringLiteral("Bem vindo - ") + empresa;
        l << QString() << QString()
          << QStringLiteral("Manifestamos nossa grande satisfação em tê-lo(a) com integrante de equipe de usuários do sistema da empresa ")
                 + empresa
                 + QStringLiteral(". A partir de agora você tem um codigo de usuário e senha que te darão acesso ao sistema de informações da empresa. ")
          << QString() << QStringLiteral("Seu codigo de Usuário é.: ") + campo("CODIGO")
          << QStringLiteral("Seu apelido de Usuário é: ") + campo("APELIDO") << QString()
          << QStringLiteral("Estaremos a sua disposição para dirimir quaisquer dúvidas sobre o funcionamento do sistema e seus "
                            "recursos disponiveis, bem como para liberar todos acessos necessários para melhor desempenho de "
                            "suas tarefas diárias.")
          << QString() << naoRetornar << QString() << QStringLiteral("Atenciosamente,") << QString() << assinante
          << QStringLiteral("TI.") << QString() << QString(73, QLatin1Char('-'));
        break;
    case EmailUsuario::Acessos: {
        if (assunto) *assunto = QStringLiteral("Seus novos acessos do programa ") + empresa;
        l << QString()
          << (m ? QStringLiteral("Estamos encaminhado um relação com os seus novos acessos, que a partir desta data, o Sr. terá "
                                 "direito junto a instituição.")
                : QStringLiteral("Estamos encaminhado um relação com os seus novos acessos, que a partir desta data, o Sra. terá "
                                 "direito junto a instituição."))
          << QStringLiteral("Pedimos que desconsidere qualquer e-mail anterior recebido, relacionado ao mesmo assunto.")
          << QString() << naoRetornar << QString() << QStringLiteral("Agradecemos sua Atenção,") << QString() << assinante
          << QString() << QString(58, QLatin1Char('-')) << QStringLiteral("Descrição da Rotina                Incluir Alterar Excluir")
          << QString(58, QLatin1Char('-'));
        db::Query q(Usuarios->database(), Usuarios->transaction());
        q.setSql(QStringLiteral("SELECT PROGRAMA, INCLUIR, ALTERAR, EXCLUIR FROM ACESSOSM WHERE OPERADOR = :CODIGO "
                                "ORDER BY OPERADOR, PROGRAMA"));
        q.setParam(QStringLiteral("CODIGO"), campo("CODIGO").toInt());
        q.open();
        // Each line is a fixed-width row: the routine padded to 38 characters, a space, then the
        // three flags six spaces apart. With one-letter flags that is 38 + 1 + 1 + 6 + 1 + 6 + 1 =
        // 54 characters, within the 58 dashes of the heading.
        const QString seis(6, QLatin1Char(' '));
        for (; !q.eof(); q.next())
            l << core::CompletaEspacos(q.field(0)->asString(), 38) + QLatin1Char(' ') + q.field(1)->asString() + seis +
                     q.field(2)->asString() + seis + q.field(3)->asString();
        l << QString(73, QLatin1Char('-'));
        break;
    }
    case EmailUsuario::Advertencia:
        // The fact reported is the current row of Erros, so the occurrence must be selected in the
        // grid before sending. Without one, its place in the text stays empty.
        if (assunto) *assunto = QStringLiteral("Notificação do Sistema ") + empresa;
        l << QString()
          << (m ? QStringLiteral("Estamos encaminhado ao conhecimento do Sr., que foi registrado por esta instituição o seguinte fato:")
                : QStringLiteral("Estamos encaminhado ao conhecimento da Sra., que foi registrado por esta instituição o seguinte fato:"))
          << QString() << (Erros->active() && !Erros->isEmpty() ? regra::tx(Erros, "ACONTECIDO") : QString()) << QString()
          << QStringLiteral("Estamos convictos de que esse fato não irá se repetir no futuro.") << QString() << naoRetornar
          << QString() << QStringLiteral("Agradecemos sua Atenção,") << QString() << assinante << QString(58, QLatin1Char('-'));
        break;
    }
    return l << usuarioAssinatura();
}

// Sends to the current user of the listing, through the mail account of whoever is logged in. That
// account is read from the database at each sending, so it does not matter which user the window
// shows.
void TCad_Usuario::EnviaEmailUsuario(EmailUsuario tipo)
{
    db::Query* lista = DadosUsuarios()->Usuarios;
    const QString para = lista->active() && !lista->isEmpty() ? regra::tx(lista, "EMAIL").trimmed() : QString();
    if (para.isEmpty()) {
        ui::error(QStringLiteral("Usuário não possue email cadastrado"));
        return;
    }
    db::Query q(Usuarios->database(), Usuarios->transaction());
    q.setSql(QStringList{QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL, EMAILAUTENTIC, EMAILSSL"),
                         QStringLiteral("FROM USUARIOS"), QStringLiteral("WHERE CODIGO = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), Sessao().UsuarioEmUso.toInt());
    q.open();
    const auto c = [&q](const char* n) { return q.isEmpty() ? QString() : regra::tx(&q, n); };
    QString assunto;
    const QStringList corpo = CorpoEmailUsuario(tipo, &assunto);
    const QString r = EnviarPorEMailSSL(c("SMTP"), c("SMTPUSERID"), c("PORTAEMAIL").toInt(), assunto, corpo, c("EMAIL"), para,
                                        c("SMTPSENHA"), QString(), c("EMAILAUTENTIC"), c("EMAILSSL"));
    // A failed send was told by the sender: it is not confirmed.
    if (r.isEmpty()) return;
    switch (tipo) {
    case EmailUsuario::BemVindo: ui::information(QStringLiteral("Concluído envio de Envio de E-Mail de boas vindas")); break;
    case EmailUsuario::Acessos: ui::information(QStringLiteral("Concluído envio de Envio de E-Mail de acessos")); break;
    case EmailUsuario::Advertencia: ui::information(QStringLiteral("Concluído envio de Envio de E-Mail de Ocorrência")); break;
    }
}

// ------------------------------------------------------------------ fingerprints, address, lists

void TCad_Usuario::mostraDigital()
{
    // The code is tested first, so no query is made when no user is shown.
    const int codigo = usuarioMostrado();
    const bool tem = codigo > 0 && usuarioConta(Usuarios, QStringLiteral("SELECT COUNT(*) FROM USUARIOS_DIGITAL WHERE USERID = :CODIGO"),
                                                codigo) > 0;
    // Red while the user has no finger enrolled.
    m_ui->BotaoDigital->setStyleSheet(tem ? QString() : QStringLiteral("color: red;"));
}

void TCad_Usuario::CadastrarDigital()
{
    const int codigo = usuarioMostrado();
    if (codigo <= 0 || usuarioEditando(Usuarios)) return;
    // A finger logs its user in without his password: it is enrolled under a
    // user only by someone who may change that user, or by the user himself
    // once he has typed his password again.
    if (codigo == Sessao().UsuarioEmUso.trimmed().toInt())
        confirmaPropriaSenha(codigo);
    else
        ExigeDireitoPrograma(QString::fromUtf8(kUsuarioPrograma), "ALTERAR");
    try {
        // The success message depends on getting back the same code that was sent. An absent
        // reader is only warned about, and the button's colour is read again either way.
        if (CadastraDigital(QString::number(codigo), QStringLiteral("USUARIOS")) == codigo)
            ui::information(QStringLiteral("Digital cadastrada com sucesso."));
    } catch (const LeitorBiometricoAusente& e) {
        ui::warning(QString::fromUtf8(e.what()));
    }
    mostraDigital();
}

// Returns only when the password typed matches the stored one. Every other outcome leaves by
// exception, so the caller can go on to the enrolment without testing a result.
void TCad_Usuario::confirmaPropriaSenha(int codigo)
{
    db::Query q(Usuarios->database(), Usuarios->transaction());
    q.setSql(QStringLiteral("SELECT SENHA FROM USUARIOS WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    const QString guardada = q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
    q.close();
    if (guardada.isEmpty())
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("Usuário sem senha cadastrada. Solicite ao Administrador do Sistema o cadastro de uma senha."));
    const std::optional<QString> senha = ui::inputBox(QStringLiteral("Cadastrar Digital"), QStringLiteral("Digite sua senha"), QString(), true);
    // Cancelling the question ends the operation without a message of its own, unlike a wrong
    // password, which is refused with one.
    if (!senha) db::abort();
    if (!confereSenha(*senha, guardada)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Senha Invalida."));
}

// Uses the same reader call as the enrolment, but with code 0 in place of a user's. A positive
// result is taken as the owner of the finger and opened; any other leaves the window as it was.
void TCad_Usuario::LocalizaPorDigital()
{
    if (usuarioEditando(Usuarios)) return;
    int codigo = 0;
    try {
        codigo = CadastraDigital(QStringLiteral("0"), QStringLiteral("USUARIOS"));
    } catch (const LeitorBiometricoAusente& e) {
        ui::warning(QString::fromUtf8(e.what()));
        return;
    }
    if (codigo > 0) abreUsuario(codigo);
}

void TCad_Usuario::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_ScrollLock) {
        ui::runGuarded([this] { LocalizaPorDigital(); });
        return;
    }
    QWidget::keyPressEvent(e);
}

void TCad_Usuario::EnviarEmail()
{
    const QString email = Usuarios->active() && !Usuarios->isEmpty() ? regra::tx(Usuarios, "EMAIL").trimmed() : QString();
    if (email.isEmpty()) return;
    AbreEndereco(QUrl(QStringLiteral("mailto:") + email));
}

void TCad_Usuario::Mapa()
{
    if (!Usuarios->active() || Usuarios->isEmpty()) return;
    MostraMapaEndereco(regra::tx(Usuarios, "ENDERECO"), regra::tx(Usuarios, "CIDADE"), regra::tx(Usuarios, "UF"));
}

void TCad_Usuario::ListaPorDepartamentos()
{
    if (!FiltroDepto) FiltroDepto = new TFiltroDeptoForm(this);
    // The form is a child of this one and needs the flag to be a window of its own. Changing
    // window flags hides a widget, so show has to come afterwards.
    FiltroDepto->setWindowFlag(Qt::Window);
    FiltroDepto->show();
    FiltroDepto->raise();
}

void TCad_Usuario::ListaDeLog()
{
    if (!FiltroLog) FiltroLog = new TFiltroTelaLog(this);
    // The form is created once and kept, so the user must be handed over at each opening, or it
    // would still hold the one from before.
    FiltroLog->codUsuario = usuarioMostrado();
    FiltroLog->exec();
}

void TCad_Usuario::ListaAniversariantes()
{
    TListaUserNasc lista;
    const report::Document doc = lista.layout(TListaUserNasc::ConsultaUsuarios());
    // With no page laid out there is nothing to preview, and the method ends quietly.
    if (doc.pages.empty()) return;
    report::preview(doc, this);
}

// Puts the object together by hand because QJsonObject keeps its keys sorted, which would lose the
// order wanted. With no user shown it returns an object without members.
QString TCad_Usuario::RegistroJson() const
{
    if (!Usuarios->active() || Usuarios->isEmpty()) return QStringLiteral("{\n}");
    // The members in the order the service reads them; values as texts.
    const QString linhas[][2] = {{QStringLiteral("store_id"), regra::tx(Usuarios, "DEPTO")},
                                 {QStringLiteral("employee_id"), regra::tx(Usuarios, "CODIGO")},
                                 {QStringLiteral("name"), regra::tx(Usuarios, "A_NOME")},
                                 {QStringLiteral("email"), regra::tx(Usuarios, "EMAIL")}};
    QString r = QStringLiteral("{\n");
    for (int i = 0; i < 4; ++i) {
        // Each member through the JSON writer: quotes and backslashes in a name stay text.
        const QByteArray par = QJsonDocument(QJsonObject{{linhas[i][0], linhas[i][1]}}).toJson(QJsonDocument::Compact);
        // Each pair is written as a whole object and stripped of its braces: {"store_id":"3"}
        // becomes "store_id":"3". The comma goes after all but the fourth, so the limits 4 and 3
        // must follow the number of entries in linhas.
        r += QStringLiteral("    ") + QString::fromUtf8(par.mid(1, par.size() - 2)) + (i < 3 ? QStringLiteral(",\n") : QStringLiteral("\n"));
    }
    return r + QLatin1Char('}');
}
