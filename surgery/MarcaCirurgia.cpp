/*
 * Manages the surgery bookings of one surgeon on one day, their OPME items, the room and reason
 * lists and the day's room map. The constructor builds the datasets and hangs the rules on them as
 * callbacks, so setting a field runs a validator that may refuse the value or fill other fields. A
 * booking is saved by grava or ActGravar, which post inside a transaction unit with m_gravando
 * set; the post hooks check the room, then update the linked request items and the consultation
 * agenda. Once the unit is stored, confirma commits and rereads the booking and its items.
 */
#include "surgery/MarcaCirurgia.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/ChavesUnicas.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Reopen.h"
#include "platform/os/IniFile.h"
#include "platform/ui/Messages.h"

namespace {

// Procedure codes of fees the booking takes without any check.
const QStringList& mcCodigosLivres()
{
    // MarcaCirCODIGOAMBValidate returns on these before its lookup in SERVICOS, so neither the
    // service key nor the service name is filled for them.
    static const QStringList c{QStringLiteral("17120012"), QStringLiteral("17120020"), QStringLiteral("17120039")};
    return c;
}

// The procedure code fields and the service key and name each fills.
struct McProcedimento {
    // codigo and servico are columns of MARCACIRURGIA; nome is an alias from the joins to
    // SERVICOS, shown in the row but absent from the insert and the update.
    const char* codigo;
    const char* servico;
    const char* nome;
};
// The order counts: MarcaCirSOLICITAGUIAValidate fills the codes by index, the request's first
// item into CODIGOAMB and the fifth into CODIGOAMB4, and its limit of 5 is the number of rows
// here.
const McProcedimento kMcProcedimentos[] = {
    {"CODIGOAMB", "CODIGOPROC", "SERV_1"},   {"CODIGOAMB1", "CODIGOPROC1", "SERV_2"}, {"CODIGOAMB2", "CODIGOPROC2", "SERV_3"},
    {"CODIGOAMB3", "CODIGOPROC3", "SERV_4"}, {"CODIGOAMB4", "CODIGOPROC4", "SERV_5"},
};

// The columns of MARCACIRURGIA the booking writes.
const char* const kMcColunas =
    "PACIENTE DATA OBSERVACAO TELEFONE HORA A_MEDICOS TIPO CODIGOPAC CADASTRADOEM ESTADO HORA1 HORA2 DATAHORA CODIGOPROC "
    "CODIGOAMB CONVENIO ANESTESIA ESPECIALIDADE FEITO SALA USER1 USER2 DATA1 DATA2 OPE TIPOCIRURGIA CID ANOTACOES RESERVAUTI "
    "RESERVASANGUE BIOPSIACONG GRUPOSUS GRUPOSUS1 GRUPOSUS2 GRUPOSUS3 GRUPOSUS4 CODIGOAMB1 CODIGOAMB2 CODIGOAMB3 CODIGOAMB4 "
    "CODIGOPROC1 CODIGOPROC2 CODIGOPROC3 CODIGOPROC4 TIPOACOM PREVISAOFIM A_ALA A_LEITO CODIGOCPS ORTESE PROTESE ARCOC ESTADOCIR "
    "MOTIVOCANCELA SOLICITAGUIA";

// The fields a booking emptied again (the surgeon kept the consultation) loses.
const char* const kMcLimpos[] = {"CODIGOPAC", "CONVENIO", "TELEFONE", "OBSERVACAO", "SALA",   "ANESTESIA",    "TIPO",
                                 "HORA1",     "HORA2",    "PACIENTE", "CODIGOAMB",  "CODIGOPROC", "ESPECIALIDADE"};

db::Field* mcCampo(db::Query& q, const char* nome) { return q.fieldByName(QLatin1String(nome)); }
// Trimmed, so a column holding only blanks passes for empty in the rules that test isEmpty().
QString mcTexto(db::Query& q, const char* nome) { return mcCampo(q, nome)->asString().trimmed(); }

bool mcEditando(const db::Query& q)
{
    // A plain Query cannot be edited: the cast gives null for it and the answer is false.
    const auto* ds = dynamic_cast<const db::DataSet*>(&q);
    return ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

// A time of day of a date-time or time value, to the minute.
QTime mcMinuto(const QVariant& v)
{
    // 07:30:45 becomes 07:30. A null value gives an invalid QTime, which ligaAgenda tests before
    // it looks for a period.
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
    return t.isValid() ? QTime(t.hour(), t.minute()) : QTime();
}

// A user other than the administrator who holds the permission `nome` (of
// kind "P"); the rights row the window reads stays where it was.
bool mcProibido(const QString& nome)
{
    // The permissions asked for here are worded as prohibitions ("Não Editar...", "Não
    // Excluir..."), so holding one blocks the action and true means refuse. The administrator
    // leaves before the lookup and is never blocked.
    if (UsuarioMestre(TMarcaCirurgia::usuario())) return false;
    db::DataSet* acesso = DadosUsuarios() ? DadosUsuarios()->Acesso : nullptr;
    const bool aberto = acesso && acesso->active();
    const db::Bookmark onde = aberto ? acesso->bookmark() : db::Bookmark{};
    const bool tem = ChecaAcessoPrograma(nome, 0, 0, 0, QStringLiteral("P"));
    // The bookmark is followed only if the dataset was open beforehand and the bookmark still
    // names a row after the lookup.
    if (aberto && acesso->bookmarkValid(onde)) acesso->gotoBookmark(onde);
    return tem;
}

}  // namespace

namespace marcacir {

// The name under which the rights are looked up: DireitoPrograma receives it with "EXCLUIR", both
// for deleting a booking and for clearing its patient. Rewording it would ask for another
// program's rights.
const char* const Programa = "Marcação de Cirurgias";
// Must equal the name of the unique index in the database; mensagemSalaHorario recognises the
// refusal by this text alone.
const char* const IndiceSalaHorario = "MARCACIRURGIA_SALA_HORARIO";

// An empty argument is left out together with its punctuation. With both given, the sentence ends
// in ": patient (marcado por user)"; with neither, only the sentence itself remains.
QString salaOcupada(const QString& paciente, const QString& quem)
{
    QString texto = QStringLiteral("Já Existe marcação registrada para este horário\rna mesma Sala");
    if (!paciente.isEmpty()) texto += QStringLiteral(": ") + paciente;
    if (!quem.isEmpty()) texto += QStringLiteral(" (marcado por ") + quem + QLatin1Char(')');
    return texto;
}

// Reads the row of kMcOcupante by position, so that select must keep the order patient, user name,
// user code.
QString salaOcupada(db::Query& ocupante)
{
    // The occupying booking may have gone between the refusal and this lookup; the general
    // sentence is shown then.
    if (ocupante.isEmpty()) return salaOcupada();
    QString quem = ocupante.field(1)->asString().trimmed();
    // A user code without a row in USUARIOS, or a user without a name, is shown as the bare code.
    if (quem.isEmpty() && !ocupante.field(2)->isNull()) quem = ocupante.field(2)->asString();
    return salaOcupada(ocupante.field(0)->asString().trimmed(), quem);
}

// The booking's patient, the name of who saved it last and that user's code.
const char* const kMcOcupante = "SELECT FIRST 1 M.PACIENTE, COALESCE(U.NOME, U.A_NOME), COALESCE(M.USER2, M.USER1) FROM MARCACIRURGIA M "
                                "LEFT JOIN USUARIOS U ON (U.CODIGO = COALESCE(M.USER2, M.USER1)) ";

// Turns the database's refusal of a second booking in the same room at the same time into the text
// that MarcaCirBeforePost shows. An empty result means the error belongs to another key and is not
// explained here.
QString mensagemSalaHorario(const db::Error& e, db::Database* db, db::Transaction* tr)
{
    if (chaves::nomeDaChave(e) != QLatin1String(IndiceSalaHorario)) return QString();
    const QString chave = chaves::valorDaChave(e);
    // Without the key's value or a database to ask, the occupant cannot be found, so the sentence
    // goes out without names.
    if (chave.isEmpty() || !db) return salaOcupada();
    // The same expression as the index: the row found is the one holding the key.
    db::Query q(db, tr);
    // The key is built as day|room|start time, for instance "...|1|08:00:00.0000" for room 1 at
    // eight. A booking without a room or without HORA1 makes the CASE null and so matches no key.
    // The expression must change together with the index.
    q.setSql(QLatin1String(kMcOcupante) +
             QStringLiteral("WHERE (CASE WHEN COALESCE(TRIM(M.SALA), '') <> '' AND M.HORA1 IS NOT NULL THEN M.DATA || '|' || TRIM(M.SALA) || "
                            "'|' || M.HORA1 END) = :CHAVE"));
    q.setParam(QStringLiteral("CHAVE"), chave);
    q.open();
    return salaOcupada(q);
}

// Chooses the insurer a new booking starts with; a null result leaves the field empty. With one
// insurer, that one is returned whatever the company type. With 4 insurers, type "3" and parameter
// "12" give 12, while type "1", or a parameter of "0" or "abc", gives null.
QVariant convenioPadrao(int quantidadeConvenios, const QVariant& unicoConvenio, const QString& tipoEmpresa, const QString& conveniopadrao)
{
    // With no insurer at all this returns what the caller passed, which MarcaCirAfterInsert makes
    // null.
    if (quantidadeConvenios < 2) return unicoConvenio;
    if (tipoEmpresa.trimmed() != QLatin1String("3")) return {};
    bool ok = false;
    const int codigo = conveniopadrao.trimmed().toInt(&ok);
    return ok && codigo > 0 ? QVariant(codigo) : QVariant();
}

// Gives the STATUS the request items take when the booking's FEITO changes: "0" gives 3, "1" gives
// 5, "2" gives 2. Any other status gives -1, which depoisDeGravar takes as leaving the items
// alone.
int statusItensSolicitacao(const QString& feito)
{
    if (feito == QLatin1String("0")) return 3;
    if (feito == QLatin1String("1")) return 5;
    if (feito == QLatin1String("2")) return 2;
    return -1;
}

// Decides what a save does with MOTIVOCANCELA. The two suspended statuses, "1" and "5", demand a
// reason; "8" leaves the field as it is; any other value, an empty one included, clears it.
Motivo motivoPorStatus(const QString& feito)
{
    if (feito == QLatin1String("1") || feito == QLatin1String("5")) return Motivo::Exigido;
    if (feito == QLatin1String("8")) return Motivo::Mantido;
    return Motivo::Limpo;
}

// Pairs the text shown with the status code. The same code reads differently in the two lists: "2"
// is "Reagendado" with semObito and "Obitos" without it, and "6" changes likewise. Codes "9", "A"
// and "7" exist only in the longer list, so a booking holding one has no entry in the shorter.
QList<OpcaoStatus> opcoesStatus(bool semObito)
{
    if (semObito)
        return {{QStringLiteral("Marcado"), QStringLiteral("0")},
                {QStringLiteral("Realizadas"), QStringLiteral("8")},
                {QStringLiteral("Suspensas"), QStringLiteral("1")},
                {QStringLiteral("Reagendado"), QStringLiteral("2")},
                {QStringLiteral("Não Programadas -NP"), QStringLiteral("3")},
                {QStringLiteral("Realizadas - NP"), QStringLiteral("4")},
                {QStringLiteral("Suspensas - NP"), QStringLiteral("5")},
                {QStringLiteral("Reagendado - NP"), QStringLiteral("6")}};
    return {{QStringLiteral("Marcado"), QStringLiteral("0")},
            {QStringLiteral("Já Chegou"), QStringLiteral("9")},
            {QStringLiteral("Pronto para Atender"), QStringLiteral("A")},
            {QStringLiteral("Realizadas"), QStringLiteral("8")},
            {QStringLiteral("Suspensas"), QStringLiteral("1")},
            {QStringLiteral("Obitos"), QStringLiteral("2")},
            {QStringLiteral("Não Programadas -NP"), QStringLiteral("3")},
            {QStringLiteral("Realizadas - NP"), QStringLiteral("4")},
            {QStringLiteral("Suspensas - NP"), QStringLiteral("5")},
            {QStringLiteral("Obitos - NP"), QStringLiteral("6")},
            {QStringLiteral("Cancelada"), QStringLiteral("7")}};
}

}  // namespace marcacir

TMarcaCirurgia::TMarcaCirurgia(db::Database* banco, db::Transaction* trans, QObject* parent)
    : QObject(parent), m_banco(banco), m_trans(trans)
{
    // Registered before any save can happen, so that the explainConflict hook set in montaMarcaCir
    // finds a text for this index.
    chaves::registra(QLatin1String(marcacir::IndiceSalaHorario), marcacir::mensagemSalaHorario);
    // Must be read before montaMarcaCir, which builds the select differently according to it.
    // Without a config.ini object it stays false.
    m_numAutorizacao = Arquivos::IniConfig &&
                       Arquivos::IniConfig->readString(QStringLiteral("Marcacao"), QStringLiteral("Autorizacao")).trimmed() == QLatin1String("1");
    montaMarcaCir();
    montaMatMed();
    montaListas();
}

// The datasets and queries were created with this object as their parent, so nothing is deleted by
// hand here.
TMarcaCirurgia::~TMarcaCirurgia() = default;

// A session user that is not a number gives 0.
int TMarcaCirurgia::usuario() { return Sessao().UsuarioEmUso.toInt(); }

// Builds the booking dataset. The joined columns (A_NOME, NOME, DESCR, SERV_1 to SERV_5) are for
// display: the validators write them so that the row shows the new name at once, but no statement
// stores them.
void TMarcaCirurgia::montaMarcaCir()
{
    MarcaCir = new db::DataSet(m_banco, m_trans, this);
    MarcaCir->setObjectName(QStringLiteral("MarcaCir"));
    // Line 10 is the day's filter; the request number of NumAutorizacao is
    // read with the row only where config.ini asks for it.
    MarcaCir->setSql(QStringList{
        QStringLiteral("SELECT MarcaCirurgia.*, Convenio.A_NOME, Especialidade.NOME, Cid.DESCR,"),
        QStringLiteral("S1.A_NOME AS SERV_1, S2.A_NOME AS SERV_2, S3.A_NOME AS SERV_3, S4.A_NOME AS SERV_4, S5.A_NOME AS SERV_5,"),
        QStringLiteral("Paciente.SEXO AS SEXO_PAC, ") +
            (m_numAutorizacao ? QStringLiteral("(SELECT FIRST 1 S.NUMERO FROM SOLICITAGUIA S JOIN SOLICITAGUIA2 I ON I.CODIGOCPS2 = S.NUMERO "
                                               "WHERE S.TIPOGUIA = '1' AND I.MARCACAO = MarcaCirurgia.NUMERO) AS NUM_AUT")
                              : QStringLiteral("CAST(NULL AS INTEGER) AS NUM_AUT")),
        QStringLiteral("FROM MARCACIRURGIA MarcaCirurgia"),
        QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = MarcaCirurgia.CONVENIO)"),
        QStringLiteral("LEFT JOIN ESPECIALIDADE Especialidade ON (Especialidade.CODESP = MarcaCirurgia.ESPECIALIDADE)"),
        QStringLiteral("LEFT JOIN CID Cid ON (Cid.CID10 = MarcaCirurgia.CID)"),
        QStringLiteral("LEFT JOIN SERVICOS S1 ON (S1.CODIGOSERV = MarcaCirurgia.CODIGOPROC) LEFT JOIN SERVICOS S2 ON (S2.CODIGOSERV = "
                       "MarcaCirurgia.CODIGOPROC1) LEFT JOIN SERVICOS S3 ON (S3.CODIGOSERV = MarcaCirurgia.CODIGOPROC2)"),
        QStringLiteral("LEFT JOIN SERVICOS S4 ON (S4.CODIGOSERV = MarcaCirurgia.CODIGOPROC3) LEFT JOIN SERVICOS S5 ON (S5.CODIGOSERV = "
                       "MarcaCirurgia.CODIGOPROC4)"),
        QStringLiteral("LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = MarcaCirurgia.CODIGOPAC)"),
        QStringLiteral("WHERE MarcaCirurgia.A_MEDICOS = :MEDICO AND MarcaCirurgia.DATA = :DATA"),
        QStringLiteral("ORDER BY MarcaCirurgia.DATA, MarcaCirurgia.HORA"),
    });
    // Each column gives "SALA = :SALA" to the update and ":SALA" to the insert. A column missing
    // from kMcColunas can be edited on screen yet is not written, so a new stored field has to be
    // added there. NUMERO is the key and is put in apart.
    const QStringList colunas = QString::fromLatin1(kMcColunas).split(QLatin1Char(' '));
    QStringList sets;
    QStringList valores;
    for (const QString& c : colunas) {
        sets << c + QStringLiteral(" = :") + c;
        valores << QLatin1Char(':') + c;
    }
    MarcaCir->setInsertSql(QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, ") + colunas.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (:NUMERO, ") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    MarcaCir->setModifySql(QStringLiteral("UPDATE MARCACIRURGIA SET ") + sets.join(QStringLiteral(", ")) +
                           QStringLiteral(" WHERE NUMERO = :OLD_NUMERO"));
    MarcaCir->setDeleteSql(QStringLiteral("DELETE FROM MARCACIRURGIA WHERE NUMERO = :OLD_NUMERO"));
    // This reads the table alone, without the joined names; the full select runs again when the
    // dataset is reopened after a commit.
    MarcaCir->setRefreshSql(QStringLiteral("SELECT * FROM MARCACIRURGIA WHERE NUMERO = :NUMERO"));
    MarcaCir->keyFields = QStringLiteral("NUMERO");
    // The final NUMERO exists only from the post onwards. Code that links other tables to the
    // booking therefore runs after it, as depoisDeGravar and materiaisDaSolicitacao do.
    MarcaCir->generatorField = {QStringLiteral("NUMERO"), QStringLiteral("GEN_MARCACIRURGIA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    // Placeholders until abreDia sets the real surgeon and day. MarcaCirAfterInsert ignores
    // exactly these values, a surgeon of 0 and an invalid date.
    MarcaCir->setParam(QStringLiteral("MEDICO"), 0);
    MarcaCir->setParam(QStringLiteral("DATA"), QDate());

    db::DataSet* m = MarcaCir;
    m->afterInsert = [this](db::DataSet& ds) { MarcaCirAfterInsert(ds); };
    m->afterEdit = [this](db::DataSet& ds) { MarcaCirAfterEdit(ds); };
    m->beforePost = [this](db::DataSet& ds) { MarcaCirBeforePost(ds); };
    m->afterPost = [this](db::DataSet& ds) { MarcaCirAfterPost(ds); };
    m->beforeDelete = [this](db::DataSet& ds) { MarcaCirBeforeDelete(ds); };
    m->afterDelete = [this](db::DataSet& ds) { MarcaCirAfterDelete(ds); };
    m->onCalcFields = [this](db::Query& q) { MarcaCirCalcFields(q); };
    // A unique key refused by the database is put into words by the functions registered with
    // chaves; the connection and transaction are handed on so that they can look up the row in the
    // way.
    m->explainConflict = [this](db::DataSet&, const db::Error& e) { return chaves::mensagem(e, m_banco, m_trans); };
    m->addField(QStringLiteral("CODIGOPAC"))->onValidate = [this](db::Field& f) { MarcaCirCODIGOPACValidate(f); };
    m->addField(QStringLiteral("CONVENIO"))->onValidate = [this](db::Field& f) { MarcaCirCONVENIOValidate(f); };
    // The five code fields share one validator, which finds the service key and name to fill by
    // comparing the field's name with kMcProcedimentos.
    for (const McProcedimento& p : kMcProcedimentos)
        m->addField(QLatin1String(p.codigo))->onValidate = [this](db::Field& f) { MarcaCirCODIGOAMBValidate(f); };
    m->addField(QStringLiteral("ESPECIALIDADE"))->onValidate = [this](db::Field& f) { MarcaCirESPECIALIDADEValidate(f); };
    m->addField(QStringLiteral("SALA"))->onValidate = [this](db::Field& f) { MarcaCirSALAValidate(f); };
    // The room is kept as its number's text ("01" is stored "1"): the map and
    // the one-booking-per-room-and-time index compare it as the room table writes it.
    m->addField(QStringLiteral("SALA"))->onChange = [](db::Field& f) {
        bool numero = false;
        const QString texto = f.asString().trimmed();
        const int codigo = texto.toInt(&numero);
        // Text that is not a number is left as typed. The comparison also ends any repetition:
        // "01" is set to "1", and should that set raise onChange again, "1" is found already in
        // its final form.
        if (numero && texto != QString::number(codigo)) f.setValue(QString::number(codigo));
    };
    m->addField(QStringLiteral("CID"))->onValidate = [this](db::Field& f) { MarcaCirCIDValidate(f); };
    m->addField(QStringLiteral("A_MEDICOS"))->onValidate = [this](db::Field& f) { MarcaCirA_MEDICOSValidate(f); };
    m->addField(QStringLiteral("SOLICITAGUIA"))->onValidate = [this](db::Field& f) { MarcaCirSOLICITAGUIAValidate(f); };
    for (const char* hora : {"HORA", "HORA1", "HORA2", "PREVISAOFIM"}) m->addField(QLatin1String(hora))->displayFormat = QStringLiteral("hh:mm");
    m->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    m->addField(QStringLiteral("ESTADOCIR"))->onSetText = [](db::Field& f, const QString& texto) {
        // Only the first character of the typed text is kept and blank text becomes null. Text
        // arriving while the row is not being edited is ignored.
        if (mcEditando(*f.dataSet())) f.setValue(texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed().left(1)));
    };
    m->addField(QStringLiteral("PACIENTE"))->displayLabel = QStringLiteral("Paciente");
    m->addField(QStringLiteral("SALA"))->displayLabel = QStringLiteral("Sala");
    m->addField(QStringLiteral("HORA1"))->displayLabel = QStringLiteral("Inicio da Cirurgia");
    m->addField(QStringLiteral("HORA2"))->displayLabel = QStringLiteral("Fim");
    m->addCalculatedField(QStringLiteral("SEXO"), db::FieldType::String, 1);
    m->addCalculatedField(QStringLiteral("NumAutorizacao"), db::FieldType::Integer);
}

// Builds the dataset of the booking's OPME items. The items follow the booking through the
// MARCACAO parameter, which abreMatMed sets; unlike bookings, each item is committed by itself in
// matmedAfterPost.
void TMarcaCirurgia::montaMatMed()
{
    matmed = new db::DataSet(m_banco, m_trans, this);
    matmed->setObjectName(QStringLiteral("matmed"));
    matmed->setSql(QStringList{QStringLiteral("SELECT * FROM MARCACIROPME"), QStringLiteral("WHERE MARCACAO = :MARCACAO"),
                               QStringLiteral("ORDER BY INDICE")});
    const QStringList colunas{QStringLiteral("CODIGOMM"), QStringLiteral("MARCACAO"),  QStringLiteral("DATA1"),
                              QStringLiteral("USER1"),    QStringLiteral("DATA2"),     QStringLiteral("USER2"),
                              QStringLiteral("QTDE"),     QStringLiteral("DESCRICAO"), QStringLiteral("VALOR"),
                              QStringLiteral("TRATAMENTO"), QStringLiteral("FORNECEDOR"), QStringLiteral("TIPO")};
    QStringList sets;
    QStringList valores;
    for (const QString& c : colunas) {
        sets << c + QStringLiteral(" = :") + c;
        valores << QLatin1Char(':') + c;
    }
    matmed->setInsertSql(QStringLiteral("INSERT INTO MARCACIROPME (INDICE, ") + colunas.join(QStringLiteral(", ")) +
                         QStringLiteral(") VALUES (:INDICE, ") + valores.join(QStringLiteral(", ")) + QLatin1Char(')'));
    matmed->setModifySql(QStringLiteral("UPDATE MARCACIROPME SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    matmed->setDeleteSql(QStringLiteral("DELETE FROM MARCACIROPME WHERE INDICE = :OLD_INDICE"));
    matmed->setRefreshSql(QStringLiteral("SELECT * FROM MARCACIROPME WHERE INDICE = :INDICE"));
    matmed->keyFields = QStringLiteral("INDICE");
    // Each item's key is drawn from the table's own generator at the insert.
    matmed->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_MARCACIROPME"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    matmed->setParam(QStringLiteral("MARCACAO"), 0);
    matmed->beforeInsert = [this](db::DataSet&) {
        // An item belongs to a stored booking: a new one is saved first.
        if (!MarcaCir->active() || MarcaCir->isEmpty()) db::abort();
        // A booking nothing was typed into is not stored for an item.
        if (MarcaCir->blankInsert()) {
            ui::information(QStringLiteral("Preencha primeiro os dados da marcação (horário, paciente) para incluir OPME."));
            if (focaHora) focaHora();
            db::abort();
        }
        // grava stores, commits and rereads the booking, so matmedAfterInsert then copies a NUMERO
        // that exists in the table. If the save is refused, its exception leaves this hook and no
        // item is begun.
        if (MarcaCir->state() == db::State::Insert || MarcaCir->state() == db::State::Edit) grava();
    };
    matmed->afterInsert = [this](db::DataSet& ds) { matmedAfterInsert(ds); };
    matmed->beforeEdit = [](db::DataSet&) {
        // The text is the name of the permission being looked up, so it has to match the one kept
        // with the user rights letter for letter.
        if (mcProibido(QStringLiteral("Não Editar MatMedOpme marcaçãocir")))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para editar."));
    };
    matmed->afterEdit = [this](db::DataSet& ds) { matmedAfterEdit(ds); };
    matmed->beforeDelete = [this](db::DataSet& ds) { matmedBeforeDelete(ds); };
    matmed->afterPost = [this](db::DataSet& ds) { matmedAfterPost(ds); };
    // A deleted item needs the same commit and reread as a posted one.
    matmed->afterDelete = [this](db::DataSet& ds) { matmedAfterPost(ds); };
    matmed->onCalcFields = [this](db::Query& q) { matmedCalcFields(q); };
    matmed->addField(QStringLiteral("CODIGOMM"))->onValidate = [this](db::Field& f) { matmedCODIGOMMValidate(f); };
    // Handled like ESTADOCIR of the booking: one character is kept and a blank entry becomes null.
    matmed->addField(QStringLiteral("TIPO"))->onSetText = [](db::Field& f, const QString& texto) {
        if (mcEditando(*f.dataSet())) f.setValue(texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed().left(1)));
    };
    matmed->addField(QStringLiteral("VALOR"))->displayFormat = QStringLiteral("#,##0.00");
    matmed->addCalculatedField(QStringLiteral("NomeFornecedor"), db::FieldType::String, 60);
}

// Prepares the read-only lists. Nothing is opened here; the map is opened by abreMapa once it has
// a day.
void TMarcaCirurgia::montaListas()
{
    Salas = new db::Query(m_banco, m_trans, this);
    Salas->setObjectName(QStringLiteral("Salas"));
    // The room number is cast to text because the booking keeps its room as text. The filter on
    // TIPO and ESTADO repeats the one in MarcaCirSALAValidate; if they differed, the list could
    // offer a room that the field then refuses.
    Salas->setSql(QStringList{QStringLiteral("SELECT CAST(SALA AS VARCHAR(2)) AS SALA, NOME, ANDAR, TIPO FROM SALA"),
                              QStringLiteral("WHERE TIPO = 'S' AND ESTADO = '1'"), QStringLiteral("ORDER BY ANDAR, TIPO, NOME")});
    Motivos = new db::Query(m_banco, m_trans, this);
    Motivos->setObjectName(QStringLiteral("Motivos"));
    Motivos->setSql(QStringLiteral("SELECT INDICE, NOME FROM MOTIVOCANCELACIR ORDER BY NOME"));
    MapaSalas = new db::Query(m_banco, m_trans, this);
    MapaSalas->setObjectName(QStringLiteral("MapaSalas"));
    // The left joins keep a booking in the map even when it has no room, procedure or known
    // surgeon. The room is matched as text, "1" with "1", which is why the booking's SALA is
    // rewritten without leading zeros before it is stored.
    MapaSalas->setSql(QStringList{
        QStringLiteral("SELECT Sala.NOME AS NOMESALA, M.HORA, S.A_NOME AS PROCEDIMENTO, Medicos.A_NOME AS CIRURGIAO, M.HORA1, M.PACIENTE"),
        QStringLiteral("FROM MARCACIRURGIA M"),
        QStringLiteral("LEFT JOIN SALA Sala ON (CAST(Sala.SALA AS VARCHAR(6)) = TRIM(M.SALA))"),
        QStringLiteral("LEFT JOIN SERVICOS S ON (S.CODIGOSERV = M.CODIGOPROC)"),
        QStringLiteral("LEFT JOIN MEDICOS Medicos ON (Medicos.A_MEDICOS = M.A_MEDICOS)"),
        QStringLiteral("WHERE M.DATA = :DATA"),
        QStringLiteral("ORDER BY Sala.NOME, M.HORA")});
    MapaSalas->setParam(QStringLiteral("DATA"), QDate());
    for (const char* hora : {"HORA", "HORA1"}) MapaSalas->addField(QLatin1String(hora))->displayFormat = QStringLiteral("hh:mm");
    MapaSalas->addField(QStringLiteral("NOMESALA"))->displayLabel = QStringLiteral("Sala");
    MapaSalas->addField(QStringLiteral("HORA"))->displayLabel = QStringLiteral("Hora");
    MapaSalas->addField(QStringLiteral("PROCEDIMENTO"))->displayLabel = QStringLiteral("Procedimento");
    MapaSalas->addField(QStringLiteral("CIRURGIAO"))->displayLabel = QStringLiteral("Cirurgião");
}

// Only the bookings are changed here; matmed keeps the items it had until abreMatMed is called.
void TMarcaCirurgia::abreDia(int medico, const QDate& dia)
{
    // Read whole and shown once: its controls hear of the new day at the end.
    const db::ControlsHeld libera(*MarcaCir);
    MarcaCir->close();
    MarcaCir->setParam(QStringLiteral("MEDICO"), medico);
    MarcaCir->setParam(QStringLiteral("DATA"), dia);
    MarcaCir->open();
    // Going to the last row makes the dataset fetch the whole day before it is shown from the
    // first.
    MarcaCir->last();
    MarcaCir->first();
}

void TMarcaCirurgia::abreMapa(const QDate& dia)
{
    // Its grid takes the day's rows once, as they are read.
    MapaSalas->setParam(QStringLiteral("DATA"), dia);
    MapaSalas->reopen();
}

// Brings the items in line with the current booking, whatever state both datasets are in.
void TMarcaCirurgia::abreMatMed()
{
    // An item still being typed is discarded, even when the booking turns out to be the same one;
    // it has to be posted beforehand to be kept.
    if (matmed->state() == db::State::Edit || matmed->state() == db::State::Insert) matmed->cancel();
    // During an insert NUMERO is only a preview and may end up belonging to another booking, so it
    // must not be used to look for items.
    const bool temNumero = MarcaCir->active() && !MarcaCir->isEmpty() && MarcaCir->state() != db::State::Insert &&
                           !mcCampo(*MarcaCir, "NUMERO")->isNull();
    // With 0 in place of a booking number the dataset still opens, as an empty list for the
    // controls.
    const QVariant numero = temNumero ? mcCampo(*MarcaCir, "NUMERO")->value() : QVariant(0);
    // The same booking is not read again, which keeps the current item selected. A caller that
    // needs fresh rows has to close matmed first, as confirma does.
    if (matmed->active() && matmed->param(QStringLiteral("MARCACAO")) == numero) return;
    matmed->close();
    matmed->setParam(QStringLiteral("MARCACAO"), numero);
    matmed->open();
}

// Looks up the sex of the patient now in the row, which may differ from the one SEXO_PAC was read
// for. An empty result covers no patient, a patient not found and a sex not recorded, and the
// callers cannot tell these apart.
QString TMarcaCirurgia::sexoPaciente() const
{
    const QVariant codigo = MarcaCir->fieldByName(QStringLiteral("CODIGOPAC"))->value();
    if (codigo.isNull() || codigo.toDouble() == 0) return {};
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), codigo);
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

// ---- a new booking, a change

void TMarcaCirurgia::MarcaCirAfterInsert(db::DataSet& ds)
{
    // A preview only: the key is drawn from the generator at the save.
    mcCampo(ds, "NUMERO")->setValue(ProximoCodigo(QStringLiteral("GEN_MARCACIRURGIA"), m_banco, m_trans));
    // Taken once, so that CADASTRADOEM and DATA1 carry the same moment.
    const QDateTime agora = QDateTime::currentDateTime();
    mcCampo(ds, "USER1")->setValue(usuario());
    mcCampo(ds, "CADASTRADOEM")->setValue(agora);
    mcCampo(ds, "DATA1")->setValue(agora);
    mcCampo(ds, "FEITO")->setValue(QStringLiteral("0"));
    // The surgeon and day of the list the booking joins.
    const QVariant medico = ds.param(QStringLiteral("MEDICO"));
    // Setting the surgeon runs MarcaCirA_MEDICOSValidate, which also fills the surgeon's specialty
    // into the new booking.
    if (!medico.isNull() && medico.toInt() > 0) mcCampo(ds, "A_MEDICOS")->setValue(medico);
    const QDate dia = ds.param(QStringLiteral("DATA")).toDate();
    if (dia.isValid()) mcCampo(ds, "DATA")->setValue(dia);
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT COUNT(*), MIN(CONVENIO) FROM CONVENIO"));
    q.open();
    // An aggregate without grouping returns one row even from an empty table, so field 0 can be
    // read without a test. When the count is 1, MIN gives the code of that single insurer.
    const int quantos = q.field(0)->asInteger();
    QString tipo;
    // If the company data is not open the type stays empty, and with several insurers no default
    // is proposed.
    if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active())
        tipo = regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA");
    const QVariant convenio =
        marcacir::convenioPadrao(quantos, quantos == 1 ? q.field(1)->value() : QVariant(), tipo, LeParametro(QStringLiteral("conveniopadrao")));
    if (!convenio.isNull()) mcCampo(ds, "CONVENIO")->setValue(convenio);
}

void TMarcaCirurgia::MarcaCirAfterEdit(db::DataSet& ds)
{
    // USER1 and DATA1 keep who created the booking and when; USER2 and DATA2 are overwritten at
    // each change. The message for an occupied room relies on this, as it names USER2 first and
    // falls back to USER1.
    mcCampo(ds, "USER2")->setValue(usuario());
    db::Field* obs = mcCampo(ds, "OBSERVACAO");
    if (!obs->isNull()) {
        QString t = obs->asString();
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        // Only trailing blanks go; leading and inner ones stay. The field is written only if
        // something was removed, so that merely starting an edit does not alter it.
        if (t != obs->asString()) obs->setValue(t);
    }
    mcCampo(ds, "DATA2")->setValue(QDateTime::currentDateTime());
}

// ---- field rules

void TMarcaCirurgia::MarcaCirCODIGOPACValidate(db::Field& f)
{
    auto& ds = *static_cast<db::DataSet*>(f.dataSet());
    // A code of 0 counts as no patient, the same as null, here and in the other rules that read
    // CODIGOPAC.
    if (f.isNull() || f.asFloat() == 0) {
        // Clearing the patient empties the slot: a user who may not delete may not do it.
        if (!DireitoPrograma(QLatin1String(marcacir::Programa), "EXCLUIR"))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Seu usuário não está autorizado a limpar o campo paciente"));
        // Clearing the code leaves the name, telephone and insurer already in the row as they are.
        return;
    }
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT CODIGOPAC, A_NOME, TELEFONE, CONVENIO, SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    q.setParam(QStringLiteral("CODIGOPAC"), f.value());
    q.open();
    // The code below relies on regra::recusa not returning: it reads the row whose absence was
    // just tested. The other validators are written the same way.
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Paciente não Cadastrado!"));
    // The name is cut to 50 characters and the telephone below to 11 before they enter the row.
    mcCampo(ds, "PACIENTE")->setValue(q.fieldByName(QStringLiteral("A_NOME"))->asString().left(50));
    const QString fone = q.fieldByName(QStringLiteral("TELEFONE"))->asString().trimmed();
    mcCampo(ds, "TELEFONE")->setValue(fone.isEmpty() ? QVariant() : QVariant(fone.left(11)));
    db::Field* convenio = mcCampo(ds, "CONVENIO");
    // The patient's insurer is taken only when the booking has none. A default from
    // MarcaCirAfterInsert, a typed insurer or one copied from a request therefore stays.
    if (convenio->isNull() && !q.fieldByName(QStringLiteral("CONVENIO"))->isNull())
        convenio->setValue(q.fieldByName(QStringLiteral("CONVENIO"))->value());
}

void TMarcaCirurgia::MarcaCirCONVENIOValidate(db::Field& f)
{
    if (f.isNull() || f.asInteger() == 0) return;
    db::Query q(m_banco, m_trans);
    q.setSql(QStringList{QStringLiteral("SELECT C.A_NOME, T.PADRAO FROM CONVENIO C"),
                         QStringLiteral("LEFT JOIN TABELAHON T ON (T.NUMERO = C.TABHON)"), QStringLiteral("WHERE C.CONVENIO = :CONVENIO")});
    q.setParam(QStringLiteral("CONVENIO"), f.value());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Convênio não Cadatrado"));
    // Filled by hand because the join supplied this name only when the row was read.
    mcCampo(*f.dataSet(), "A_NOME")->setValue(q.field(0)->value());
    if (mostraGruposSus) {
        QString tipo;
        if (DadosEmpresa() && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active())
            tipo = regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA");
        // The answer is passed on for each insurer accepted, true or false, so the window can hide
        // the groups again as well as show them. Both conditions are needed: company type "3" or
        // "0", and an insurer whose fee table has PADRAO "8".
        mostraGruposSus((tipo == QLatin1String("3") || tipo == QLatin1String("0")) && q.field(1)->asString().trimmed() == QLatin1String("8"));
    }
}

void TMarcaCirurgia::MarcaCirCODIGOAMBValidate(db::Field& f)
{
    const QString codigo = f.asString().trimmed();
    // An emptied code is accepted without touching its service key; MarcaCirBeforePost clears the
    // key at the save.
    if (codigo.isEmpty() || mcCodigosLivres().contains(codigo)) return;
    auto& ds = *static_cast<db::DataSet*>(f.dataSet());
    db::Query s(m_banco, m_trans);
    // A code is valid only within the two fee tables of the booking's insurer, TABHON and TABTAXA.
    // Without an insurer the join finds no row and the code is refused as not registered, so
    // CONVENIO has to be filled before the codes.
    s.setSql(QStringList{QStringLiteral("SELECT FIRST 1 S.CODIGOSERV, S.A_NOME, S.A_SEXO, S.A_MINIMO, S.A_MAXIMO, S.ATIVO FROM SERVICOS S"),
                         QStringLiteral("JOIN CONVENIO C ON (C.CONVENIO = :CONVENIO)"),
                         QStringLiteral("WHERE S.A_CODAMB = :A_CODAMB AND (S.TABELA = C.TABHON OR S.TABELA = C.TABTAXA)")});
    s.setParam(QStringLiteral("CONVENIO"), mcCampo(ds, "CONVENIO")->value());
    s.setParam(QStringLiteral("A_CODAMB"), codigo);
    s.open();
    if (s.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento não Cadastrado!"));
    const QString nome = s.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    // Only "S" counts as active; an empty ATIVO is refused too.
    if (s.fieldByName(QStringLiteral("ATIVO"))->asString().trimmed() != QLatin1String("S"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento/Taxa: \r") + nome +
                                              QStringLiteral("\rnão esta Ativado para cobrança em Cadastro de Procedimentos!\rDuvidas entre em "
                                                             "contato com o faturamento."));
    // Without a patient there is no sex or age to compare, and these checks are skipped.
    const QVariant paciente = mcCampo(ds, "CODIGOPAC")->value();
    if (!paciente.isNull() && paciente.toDouble() != 0) {
        db::Query p(m_banco, m_trans);
        p.setSql(QStringLiteral("SELECT NASC, SEXO FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
        p.setParam(QStringLiteral("CODIGOPAC"), paciente);
        p.open();
        const QString sexo = p.isEmpty() ? QString() : p.fieldByName(QStringLiteral("SEXO"))->asString().trimmed();
        const QString restrito = s.fieldByName(QStringLiteral("A_SEXO"))->asString().trimmed();
        const QString incompativel = QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\r");
        // An empty sex is neither: a procedure for one sex only is refused.
        if (restrito == QLatin1String("F") && sexo != QLatin1String("F"))
            regra::recusa(ui::MsgKind::Error, incompativel + QStringLiteral("Procedimento indicado apenas p/ o Sexo Feminino"));
        if (restrito == QLatin1String("M") && sexo != QLatin1String("M"))
            regra::recusa(ui::MsgKind::Error, incompativel + QStringLiteral("Procedimento indicado apenas p/ o Sexo Masculino"));
        // Without a birth date there is no age to compare; a limit not set does not limit.
        const QDate nasc = p.isEmpty() ? QDate() : p.fieldByName(QStringLiteral("NASC"))->asDate();
        db::Field* minimo = s.fieldByName(QStringLiteral("A_MINIMO"));
        db::Field* maximo = s.fieldByName(QStringLiteral("A_MAXIMO"));
        if (nasc.isValid() && (!minimo->isNull() || !maximo->isNull())) {
            // The age is counted on the day of the surgery, not on the day of typing; a booking
            // without a date uses today.
            const QDate dia = mcCampo(ds, "DATA")->asDate().isValid() ? mcCampo(ds, "DATA")->asDate() : QDate::currentDate();
            const int idade = core::CalculaIdade(nasc, dia);
            // Both limits are inclusive. With a minimum of 18 and a maximum of 60, ages 18 and 60
            // pass while 17 and 61 are refused; with only the minimum set, 61 passes.
            if ((!minimo->isNull() && idade < minimo->asInteger()) || (!maximo->isNull() && idade > maximo->asInteger()))
                regra::recusa(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado "
                                                                 "apenas p/ idade >= ") +
                                                      minimo->asString() + QStringLiteral(" e <= ") + maximo->asString() +
                                                      QStringLiteral("\rA Idade do Paciente na data do Atendimento é de ") + QString::number(idade));
        }
    }
    // Reached only after the checks pass, so a refused code does not replace the earlier service.
    // CODIGOAMB2, for example, fills CODIGOPROC2 and SERV_3.
    for (const McProcedimento& par : kMcProcedimentos) {
        if (f.fieldName().compare(QLatin1String(par.codigo), Qt::CaseInsensitive) != 0) continue;
        mcCampo(ds, par.servico)->setValue(s.fieldByName(QStringLiteral("CODIGOSERV"))->value());
        mcCampo(ds, par.nome)->setValue(nome);
    }
}

void TMarcaCirurgia::MarcaCirESPECIALIDADEValidate(db::Field& f)
{
    auto& ds = *static_cast<db::DataSet*>(f.dataSet());
    // Without a patient's name the specialty is taken unchecked. This is the case in a new
    // booking, where it comes from the surgeon's own record.
    if (mcCampo(ds, "PACIENTE")->isNull()) return;
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT CODESP, NOME FROM ESPECIALIDADE WHERE CODESP = :CODESP"));
    q.setParam(QStringLiteral("CODESP"), f.asString().trimmed());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Especialidade não Cadastrado"));
    mcCampo(ds, "NOME")->setValue(q.fieldByName(QStringLiteral("NOME"))->value());
}

void TMarcaCirurgia::MarcaCirSALAValidate(db::Field& f)
{
    const QString sala = f.asString().trimmed();
    if (sala.isEmpty()) return;
    // Rooms are numbers: "01" is room 1.
    bool numero = false;
    // The room is only judged here; the field's onChange, set in montaMarcaCir, rewrites "01" as
    // "1". The lookup uses the number, so both spellings find the same room.
    const int codigo = sala.toInt(&numero);
    if (!numero) regra::recusa(ui::MsgKind::Information, QStringLiteral("Sala não encontrada"));
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT NOME FROM SALA WHERE SALA = :SALA AND TIPO = 'S' AND ESTADO = '1'"));
    q.setParam(QStringLiteral("SALA"), codigo);
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Sala não encontrada"));
}

void TMarcaCirurgia::MarcaCirCIDValidate(db::Field& f)
{
    const QString cid = f.asString().trimmed();
    if (cid.isEmpty()) return;
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT CID10, DESCR, RESTRSEXO FROM CID WHERE CID10 = :CID10"));
    q.setParam(QStringLiteral("CID10"), cid);
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Cid-10 não cadastrado."));
    // Only "1" and "3" restrict; with any other value the code is open to both sexes.
    const QString restricao = q.fieldByName(QStringLiteral("RESTRSEXO"))->asString().trimmed();
    // Here an empty sex passes both tests.
    const QString sexo = sexoPaciente();
    if (restricao == QLatin1String("1") && sexo == QLatin1String("F"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Masculino"));
    if (restricao == QLatin1String("3") && sexo == QLatin1String("M"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("CID-10 Exclusivo para Paciente do Sexo Feminino"));
    mcCampo(*f.dataSet(), "DESCR")->setValue(q.fieldByName(QStringLiteral("DESCR"))->value());
}

void TMarcaCirurgia::MarcaCirA_MEDICOSValidate(db::Field& f)
{
    auto& ds = *static_cast<db::DataSet*>(f.dataSet());
    // A specialty already chosen is kept when the surgeon changes; only an empty one is filled.
    if (f.isNull() || !mcCampo(ds, "ESPECIALIDADE")->isNull()) return;
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT M.ESPECIAL, E.NOME FROM MEDICOS M LEFT JOIN ESPECIALIDADE E ON (E.CODESP = M.ESPECIAL) WHERE M.A_MEDICOS = :M"));
    q.setParam(QStringLiteral("M"), f.value());
    q.open();
    if (q.isEmpty() || q.field(0)->asString().trimmed().isEmpty()) return;
    mcCampo(ds, "ESPECIALIDADE")->setValue(q.field(0)->asString().trimmed());
    // Set here as well because the validator of ESPECIALIDADE returns before filling NOME while
    // the booking has no patient's name.
    mcCampo(ds, "NOME")->setValue(q.field(1)->value());
}

// Fills a new booking from an authorised request: insurer, patient, up to five procedures and the
// diagnosis code. Each value set goes through its own field's validator, so the request can still
// be refused by one of those rules.
void TMarcaCirurgia::MarcaCirSOLICITAGUIAValidate(db::Field& f)
{
    auto& ds = *static_cast<db::DataSet*>(f.dataSet());
    // In a stored booking a change of the request number copies nothing, so data typed since then
    // is not overwritten.
    if (ds.state() != db::State::Insert || f.isNull() || f.asString().trimmed().isEmpty()) return;
    db::Query q(m_banco, m_trans);
    q.setSql(QStringList{QStringLiteral("SELECT S.NUMERO, S.CONVENIO, S.CODIGOPAC, S.A_CID, I.DATA, I.CODIGOAMB FROM SOLICITAGUIA S"),
                         QStringLiteral("JOIN SOLICITAGUIA2 I ON (I.CODIGOCPS2 = S.NUMERO)"), QStringLiteral("WHERE S.NUMERO = :NUMERO"),
                         QStringLiteral("ORDER BY I.INDICE")});
    q.setParam(QStringLiteral("NUMERO"), f.asInteger());
    q.open();
    if (q.isEmpty()) regra::recusa(ui::MsgKind::Information, QStringLiteral("Solicitação não Encontrada"));
    // The DATA of the first item, in INDICE order, decides for the whole request.
    if (q.fieldByName(QStringLiteral("DATA"))->isNull())
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Só permitido após o procedimento for autorizado"));
    // The order of these sets matters. The insurer goes first because the patient's own is used
    // only if the field is empty, and because the procedure codes are looked up in its tables. The
    // patient goes before the codes and the CID, whose checks need the sex and birth date.
    mcCampo(ds, "CONVENIO")->setValue(q.fieldByName(QStringLiteral("CONVENIO"))->value());
    mcCampo(ds, "CODIGOPAC")->setValue(q.fieldByName(QStringLiteral("CODIGOPAC"))->value());
    // Kept before the loop, since q is moved on from the first row there.
    const QVariant cid = q.fieldByName(QStringLiteral("A_CID"))->value();
    int i = 0;
    // Items beyond the fifth have no field in the booking and are not copied. With fewer items,
    // the remaining code fields are left untouched.
    for (; !q.eof() && i < 5; q.next(), ++i) {
        const QString codigo = q.fieldByName(QStringLiteral("CODIGOAMB"))->asString().trimmed();
        mcCampo(ds, kMcProcedimentos[i].codigo)->setValue(codigo.isEmpty() ? QVariant() : QVariant(codigo));
    }
    mcCampo(ds, "CID")->setValue(cid.toString().trimmed().isEmpty() ? QVariant() : QVariant(cid.toString().trimmed()));
}

// ---- saving

void TMarcaCirurgia::MarcaCirBeforePost(db::DataSet& ds)
{
    // m_gravando tells a post begun by grava or ActGravar from one begun elsewhere, such as by a
    // control. A post from outside calls grava, whose own post comes back here with the flag set
    // and goes on to the checks below.
    if (!m_gravando) {
        // Every road to a save is the one save with its unit of work; the
        // post that came here stops silently once it is done.
        grava();
        db::abort();
    }
    const QString feito = mcTexto(ds, "FEITO");
    switch (marcacir::motivoPorStatus(feito)) {
    case marcacir::Motivo::Exigido:
        // The abort leaves through grava or ActGravar as an exception, so nothing is stored and
        // the user goes back to the same edit with the reason field focused.
        if (mcCampo(ds, "MOTIVOCANCELA")->isNull()) {
            ui::information(QStringLiteral("Favor indicar o motivo do cancelamento"));
            if (focaMotivo) focaMotivo();
            db::abort();
        }
        break;
    case marcacir::Motivo::Mantido:
        break;
    case marcacir::Motivo::Limpo:
        if (!mcCampo(ds, "MOTIVOCANCELA")->isNull()) mcCampo(ds, "MOTIVOCANCELA")->clear();
        break;
    }
    // An emptied code leaves its service key behind, because the validator returns early for it.
    // Without this step the removed procedure would stay in CODIGOPROC and its name would return
    // at the next read.
    for (const McProcedimento& p : kMcProcedimentos)
        if (mcTexto(ds, p.codigo).isEmpty() && !mcCampo(ds, p.servico)->isNull()) mcCampo(ds, p.servico)->clear();
    // The room and start time: read first to tell the user; the unique
    // index MARCACIRURGIA_SALA_HORARIO holds it against a station saving
    // at the same moment, and its refusal reads the same text.
    const QString sala = mcTexto(ds, "SALA");
    if (!sala.isEmpty()) {
        db::Query q(m_banco, m_trans);
        q.setSql(QLatin1String(marcacir::kMcOcupante) +
                 QStringLiteral("WHERE M.DATA = :DATA AND TRIM(M.SALA) = :SALA AND M.HORA1 = :HORA1 AND M.NUMERO IS DISTINCT FROM :NUMERO"));
        q.setParam(QStringLiteral("DATA"), mcCampo(ds, "DATA")->asDate());
        q.setParam(QStringLiteral("SALA"), sala);
        // The time is compared to the minute, so 08:00:30 is looked up as 08:00. A missing start
        // is looked up as 00:00, which a stored null does not equal; several bookings may thus
        // share a room while they have no start time.
        const QTime inicio = mcCampo(ds, "HORA1")->isNull() ? QTime(0, 0) : mcMinuto(mcCampo(ds, "HORA1")->value());
        q.setParam(QStringLiteral("HORA1"), inicio);
        // In an insert NUMERO is a preview that another station may already have stored, so null
        // is passed and IS DISTINCT FROM then holds for each stored row; a plain <> with null
        // would match none. In an edit the number as read keeps the booking from colliding with
        // itself.
        q.setParam(QStringLiteral("NUMERO"), ds.state() == db::State::Insert ? QVariant() : mcCampo(ds, "NUMERO")->oldValue());
        q.open();
        if (!q.isEmpty()) regra::recusa(ui::MsgKind::Information, marcacir::salaOcupada(q));
    }
    // The request items follow a status set by this save (written with it).
    m_statusItens = -1;
    // Only a changed status of a stored booking reaches the request items: "0" changed to "1"
    // gives 5, while saving "1" again leaves -1. A new booking also leaves -1.
    if (ds.state() == db::State::Edit && mcCampo(ds, "FEITO")->oldValue().toString().trimmed() != feito)
        m_statusItens = marcacir::statusItensSolicitacao(feito);
}

void TMarcaCirurgia::MarcaCirAfterPost(db::DataSet& ds) { depoisDeGravar(ds); }

// Runs within the post and so inside the unit opened by grava or ActGravar: if the request items
// or the agenda cannot be written, the booking is not stored either.
void TMarcaCirurgia::depoisDeGravar(db::DataSet& ds)
{
    if (m_statusItens >= 0) {
        db::Query u(m_banco, m_trans);
        u.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = :STATUS WHERE MARCACAO = :MARCACAO"));
        u.setParam(QStringLiteral("STATUS"), m_statusItens);
        u.setParam(QStringLiteral("MARCACAO"), mcCampo(ds, "NUMERO")->value());
        u.execSQL();
        // Reset as soon as it is used, so that a later post cannot write the same status again.
        m_statusItens = -1;
    }
    ligaAgenda(ds);
}

// Ties the saved booking to the surgeon's consultation agenda between HORA and PREVISAOFIM. A
// period without patients may be reserved; one with a consultation is either marked for
// rescheduling or leads to the booking being emptied. The statements run in the save's own
// transaction unit.
void TMarcaCirurgia::ligaAgenda(db::DataSet& ds)
{
    if (LeParametro(QStringLiteral("InterligarMarcaCirurgia")).trimmed() != QLatin1String("S")) return;
    // The link is made only when the grid stands on one of the two patient columns at the save.
    // Without the colunaGrade callback the text is empty and nothing is linked.
    const QString coluna = colunaGrade ? colunaGrade().toUpper() : QString();
    if (coluna != QLatin1String("PACIENTE") && coluna != QLatin1String("CODIGOPAC")) return;
    const QString paciente = mcTexto(ds, "PACIENTE");
    if (paciente.isEmpty()) return;
    const QTime inicio = mcMinuto(mcCampo(ds, "HORA")->value());
    const QTime fim = mcMinuto(mcCampo(ds, "PREVISAOFIM")->value());
    // Without both ends there is no period of the agenda to look at.
    if (!inicio.isValid() || !fim.isValid()) return;
    // The surgeon chosen in the window goes before the one in the row, when the window supplies
    // one.
    const int medico = medicoJanela ? medicoJanela() : mcCampo(ds, "A_MEDICOS")->asInteger();
    const QDate dia = mcCampo(ds, "DATA")->asDate();
    // The three agenda statements take surgeon, day and period from here, so they look at the same
    // rows.
    const auto parametros = [&](db::Query& q) {
        q.setParam(QStringLiteral("MEDICO"), medico);
        q.setParam(QStringLiteral("DIA"), dia);
        q.setParam(QStringLiteral("INICIO"), inicio);
        q.setParam(QStringLiteral("FIM"), fim);
    };
    db::Query q(m_banco, m_trans);
    // BETWEEN includes the end, whereas the reservation below stops before it. For 08:00 to 10:00,
    // a patient at 10:00 counts as a consultation in the period, but a free 10:00 row is not
    // reserved.
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, PACIENTE FROM MARCACAO"),
                         QStringLiteral("WHERE A_MEDICOS = :MEDICO AND DATA = :DIA AND HORA BETWEEN :INICIO AND :FIM"),
                         QStringLiteral("AND COALESCE(TRIM(PACIENTE), '') <> ''"), QStringLiteral("ORDER BY HORA, NUMERO")});
    parametros(q);
    q.open();
    if (q.isEmpty()) {
        if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja reservar o horário na Agenda de Consultas?"), ui::Buttons::YesNo) !=
            ui::Answer::Yes)
            return;
        // One free row per time (a time may keep several free rows, never two patients).
        db::Query u(m_banco, m_trans);
        // Among the free rows of one time, the one with the lowest NUMERO is taken. With rows 11
        // and 12 free at 08:00 and 13 at 08:30, rows 11 and 13 are filled and 12 stays free.
        u.setSql(QStringList{QStringLiteral("UPDATE MARCACAO M SET PACIENTE = :PACIENTE, CODIGOPAC = :CODIGOPAC"),
                             QStringLiteral("WHERE M.A_MEDICOS = :MEDICO AND M.DATA = :DIA AND M.HORA >= :INICIO AND M.HORA < :FIM"),
                             QStringLiteral("AND COALESCE(TRIM(M.PACIENTE), '') = ''"),
                             QStringLiteral("AND NOT EXISTS (SELECT 1 FROM MARCACAO O WHERE O.A_MEDICOS = M.A_MEDICOS AND O.DATA = M.DATA "
                                            "AND O.HORA = M.HORA AND O.NUMERO < M.NUMERO AND COALESCE(TRIM(O.PACIENTE), '') = '')")});
        parametros(u);
        // The prefix marks the row as held by a surgery; only the first 20 characters of the
        // patient's name follow it.
        u.setParam(QStringLiteral("PACIENTE"), QStringLiteral("*** RC: ") + paciente.left(20));
        const QVariant codigo = mcCampo(ds, "CODIGOPAC")->value();
        u.setParam(QStringLiteral("CODIGOPAC"), codigo.isNull() || codigo.toDouble() == 0 ? QVariant() : codigo);
        u.execSQL();
        return;
    }
    const QString nome = q.fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed();
    // Only the earliest occupied row is judged. Without a patient code, or with the surgery
    // reservation text as its name, it is not treated as a consultation and no question is asked.
    if (q.fieldByName(QStringLiteral("CODIGOPAC"))->isNull() || nome.isEmpty() ||
        nome.left(28) == QLatin1String("*** RESERVADO PARA CIRURGIA"))
        return;
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Existe Consulta Agendada neste período. Deseja realmente marcar a cirurgia?"),
                        ui::Buttons::YesNo) == ui::Answer::Yes) {
        db::Query u(m_banco, m_trans);
        // All the occupied rows of the period receive the note, not just the one examined above.
        u.setSql(QStringList{QStringLiteral("UPDATE MARCACAO SET OBSERVACAO = '-REMARCAR CONSULTA-'"),
                             QStringLiteral("WHERE A_MEDICOS = :MEDICO AND DATA = :DIA AND HORA BETWEEN :INICIO AND :FIM"),
                             QStringLiteral("AND COALESCE(TRIM(PACIENTE), '') <> ''")});
        parametros(u);
        u.execSQL();
        return;
    }
    // The consultation stays: the booking is emptied again, in the same save.
    QStringList sets;
    // Written straight to the table because the row has already been posted; the reread in
    // confirma then shows it empty. The surgeon, DATA and HORA are not in kMcLimpos, so the slot
    // itself stays in the day's list.
    for (const char* c : kMcLimpos) sets << QLatin1String(c) + QStringLiteral(" = NULL");
    db::Query u(m_banco, m_trans);
    u.setSql(QStringLiteral("UPDATE MARCACIRURGIA SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NUMERO = :NUMERO"));
    u.setParam(QStringLiteral("NUMERO"), mcCampo(ds, "NUMERO")->value());
    u.execSQL();
}

// The single way to store a booking without importing request materials. It throws when the save
// is refused, so callers that go on afterwards can count on the booking being stored.
void TMarcaCirurgia::grava()
{
    db::DataSet& ds = *MarcaCir;
    // With nothing being edited there is nothing to save, and no commit is made.
    if (ds.state() != db::State::Edit && ds.state() != db::State::Insert) return;
    // Taken before the post, because afterwards the dataset may have left the edit state and the
    // typed values could no longer be collected.
    const db::DataSet::PendingEdit pendente = ds.pendingEdit();
    const bool antes = m_gravando;
    m_gravando = true;
    // Restores both members on each way out, exceptions included. A flag left set would let a
    // later post skip the transaction unit, and a status left over could be applied to another
    // booking.
    const auto volta = qScopeGuard([&] {
        m_gravando = antes;
        m_statusItens = -1;
    });
    try {
        // Leaving this block without store() gives up the whole save, the work of the post hooks
        // included.
        db::TransactionUnit unidade(m_trans);
        ds.post();
        unidade.store();
    } catch (...) {
        // Nothing of the save was stored: the booking stays as typed.
        if (pendente.valid() && ds.state() == db::State::Browse) ds.resumeEdit(pendente);
        // Passed on so that whoever asked for the save, such as the insert of an item, stops as
        // well.
        throw;
    }
    // Outside the try: once the unit is stored, a failure while committing or rereading must not
    // bring the old edit back.
    confirma();
}

// Saves like grava and also brings in the materials of the linked request. It does not call grava,
// which commits before returning: the materials would then fall outside the booking's unit. It
// also works on a booking that is not being edited, importing the materials alone.
void TMarcaCirurgia::ActGravar()
{
    db::DataSet& ds = *MarcaCir;
    const bool editando = ds.state() == db::State::Edit || ds.state() == db::State::Insert;
    const db::DataSet::PendingEdit pendente = ds.pendingEdit();
    const bool antes = m_gravando;
    m_gravando = true;
    const auto volta = qScopeGuard([&] {
        m_gravando = antes;
        m_statusItens = -1;
    });
    try {
        db::TransactionUnit unidade(m_trans);
        if (editando) ds.post();
        // Has to follow the post, since the items need the NUMERO drawn there.
        materiaisDaSolicitacao();
        unidade.store();
    } catch (...) {
        if (editando && pendente.valid() && ds.state() == db::State::Browse) ds.resumeEdit(pendente);
        throw;
    }
    confirma();
}

// Copies the request's products into the booking's items and marks the request's procedures as
// booked. Without a current booking or a request number it does nothing.
void TMarcaCirurgia::materiaisDaSolicitacao()
{
    db::DataSet& ds = *MarcaCir;
    if (!ds.active() || ds.isEmpty()) return;
    const QVariant solicitacao = mcCampo(ds, "SOLICITAGUIA")->value();
    if (solicitacao.isNull() || solicitacao.toString().trimmed().isEmpty()) return;
    const QVariant numero = mcCampo(ds, "NUMERO")->value();
    // Each product of the request once among the booking's items.
    db::Query i(m_banco, m_trans);
    // The NOT EXISTS makes repeated saves harmless: a product already among the booking's items is
    // skipped and keeps the quantity edited there, while one added to the request later comes in.
    // A product without a name in MATMED gets a null description.
    i.setSql(QStringList{
        QStringLiteral("INSERT INTO MARCACIROPME (MARCACAO, CODIGOMM, QTDE, DESCRICAO, DATA1, USER1)"),
        QStringLiteral("SELECT :MARCACAO, S.CODIGOMM, S.QUANTIDADE, LEFT(NULLIF(TRIM(M.A_NOME), ''), 50), CURRENT_TIMESTAMP, :USUARIO"),
        QStringLiteral("FROM SOLICITAGUIAMM S LEFT JOIN MATMED M ON (M.CODIGOMM = S.CODIGOMM)"),
        QStringLiteral("WHERE S.SOLICITAGUIA = :SOLICITAGUIA AND S.CODIGOMM IS NOT NULL"),
        QStringLiteral("AND NOT EXISTS (SELECT 1 FROM MARCACIROPME O WHERE O.MARCACAO = :MARCACAO2 AND O.CODIGOMM = S.CODIGOMM)")});
    i.setParam(QStringLiteral("MARCACAO"), numero);
    i.setParam(QStringLiteral("MARCACAO2"), numero);
    i.setParam(QStringLiteral("USUARIO"), usuario());
    i.setParam(QStringLiteral("SOLICITAGUIA"), solicitacao.toInt());
    i.execSQL();
    db::Query u(m_banco, m_trans);
    // STATUS 3 is the value statusItensSolicitacao gives for FEITO "0". The rows are found by the
    // request's number here, whereas depoisDeGravar finds them by the booking's.
    u.setSql(QStringLiteral("UPDATE SOLICITAGUIA2 SET STATUS = 3, DATAMARCACAO = :DIA WHERE CODIGOCPS2 = :SOLICITAGUIA"));
    u.setParam(QStringLiteral("DIA"), mcCampo(ds, "DATA")->asDate());
    u.setParam(QStringLiteral("SOLICITAGUIA"), solicitacao.toInt());
    u.execSQL();
}

void TMarcaCirurgia::confirma()
{
    // The retaining commit makes the work permanent while keeping the transaction in use for the
    // datasets that share it.
    m_trans->commitRetaining();
    // The reread brings the joined names and whatever the hooks wrote directly to the table, such
    // as a booking emptied by ligaAgenda.
    db::reopenOnSameRow(*MarcaCir);
    if (matmed->active()) {
        // Closed first because abreMatMed returns at once for a booking already open and would not
        // show the materials just imported.
        matmed->close();
        abreMatMed();
    } else {
        abreMatMed();
    }
}

// ---- deleting

void TMarcaCirurgia::MarcaCirBeforeDelete(db::DataSet&)
{
    if (!DireitoPrograma(QLatin1String(marcacir::Programa), "EXCLUIR"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Seu usuário não está autorizado a excluir marcação"));
}

void TMarcaCirurgia::MarcaCirAfterDelete(db::DataSet&)
{
    // A deletion does not pass through grava, so it makes its own commit.
    m_trans->commitRetaining();
    db::reopenOnSameRow(*MarcaCir);
    // The current booking is now another one or none, so abreMatMed sees a different number and
    // loads that one's items, or an empty list for 0.
    abreMatMed();
}

// The extra lookup of the patient is made only for the row being edited; the other rows use the
// joined column, so a long list costs no query per row.
void TMarcaCirurgia::MarcaCirCalcFields(db::Query& q)
{
    // Rows as read carry the patient's sex and the request's number; the
    // row being edited may hold another patient.
    if (mcEditando(q))
        regra::poe(&q, "SEXO", sexoPaciente());
    else
        regra::poe(&q, "SEXO", q.fieldByName(QStringLiteral("SEXO_PAC"))->asString().trimmed());
    regra::poe(&q, "NumAutorizacao", m_numAutorizacao ? q.fieldByName(QStringLiteral("NUM_AUT"))->value() : QVariant());
}

// ---- OPME items

void TMarcaCirurgia::matmedAfterInsert(db::DataSet& ds)
{
    // A preview only: the key is drawn from the table's generator at the save.
    mcCampo(ds, "INDICE")->setValue(ProximoCodigo(QStringLiteral("GEN_MARCACIROPME"), m_banco, m_trans));
    // The booking's number is final here, because the beforeInsert hook has saved any booking
    // still being typed.
    mcCampo(ds, "MARCACAO")->setValue(mcCampo(*MarcaCir, "NUMERO")->value());
    mcCampo(ds, "DATA1")->setValue(QDateTime::currentDateTime());
    mcCampo(ds, "USER1")->setValue(usuario());
}

void TMarcaCirurgia::matmedAfterEdit(db::DataSet& ds)
{
    mcCampo(ds, "USER2")->setValue(usuario());
    mcCampo(ds, "DATA2")->setValue(QDateTime::currentDateTime());
}

void TMarcaCirurgia::matmedCODIGOMMValidate(db::Field& f)
{
    if (f.isNull()) return;
    db::Query q(m_banco, m_trans);
    q.setSql(QStringLiteral("SELECT A_NOME FROM MATMED WHERE CODIGOMM = :CODIGOMM"));
    q.setParam(QStringLiteral("CODIGOMM"), f.value());
    q.open();
    // A product not found in MATMED is accepted and the description stays as it was, unlike a
    // procedure code, which is refused when unknown.
    if (q.isEmpty()) return;
    const QString nome = q.field(0)->asString().trimmed();
    // Cut to 50 characters, as in the import of the request's materials. A product without a name
    // does not erase the description already there.
    if (!nome.isEmpty()) mcCampo(*f.dataSet(), "DESCRICAO")->setValue(nome.left(50));
}

void TMarcaCirurgia::matmedBeforeDelete(db::DataSet&)
{
    // Deleting has its own permission, separate from the one for editing, so a user may be barred
    // from one and not the other.
    if (mcProibido(QStringLiteral("Não Excluir MatMedOpme da marcacir")))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Usuário não tem acesso para excluir."));
}

// Serves both the post and the deletion of an item. Items are saved outside grava, so each one
// commits by itself before its dataset is read again.
void TMarcaCirurgia::matmedAfterPost(db::DataSet& ds)
{
    m_trans->commitRetaining();
    db::reopenOnSameRow(ds);
}

void TMarcaCirurgia::matmedCalcFields(db::Query& q)
{
    QString nome;
    const QVariant fornecedor = q.fieldByName(QStringLiteral("FORNECEDOR"))->value();
    // Suppliers are kept in the stock database, which has its own connection and transaction and
    // cannot be joined in the item select. The name stays empty when the item has no supplier or
    // that connection does not exist.
    if (!fornecedor.isNull() && SGBD() && SGBD()->Almoxa) {
        try {
            db::Query c(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            c.setSql(QStringLiteral("SELECT NOME FROM CADASTRO WHERE FORNECEDOR = :FORNECEDOR"));
            c.setParam(QStringLiteral("FORNECEDOR"), fornecedor);
            c.open();
            if (!c.isEmpty()) nome = c.field(0)->asString().trimmed();
        } catch (const db::Error&) {
            // A workstation without the stock database shows no supplier name.
        }
    }
    // Set in each case, even to an empty text, so that no name from another row remains.
    regra::poe(&q, "NomeFornecedor", nome);
}
