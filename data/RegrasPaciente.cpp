/*
 * Hangs the rules of a patient row on the shared Paciente dataset. instala sets the handlers;
 * after that the dataset drives them: insert and edit fill defaults and audit columns, the field
 * checks refuse or warn as values arrive, the before-post step makes the last checks, and the
 * after-post step runs the standard handler and then the contact export. The CPF kept in
 * TDados::xcpf when an edit starts is what the before-post lock compares against. Several checks
 * read the plan and the company from whatever rows the shared Convenio and Empresas datasets stand
 * on, so those must be positioned first.
 */
#include "core/Datas.h"
#include "core/Documentos.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/RegrasPaciente.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "data/DadosCEP.h"
#include "core/Fonetiza.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

// Accepts ASCII 0 to 9 alone, where QChar::isDigit would also let other scripts' digits through;
// the check-digit sum below subtracts '0' from each character and depends on this. Empty text is
// not a number here.
bool pacDigitos(const QString& t)
{
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Other patients with the same value of a column; while editing, the patient
// itself is left out.
db::Query* pacOutros(db::Query& q, db::Field& f, const char* coluna, const char* colunas)
{
    // The cast needs a field that belongs to a DataSet, because the edit state is read from there.
    // The column names go into the SQL text as they are, so pass literals of the code; the value
    // itself is bound.
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    QStringList sql{QStringLiteral("SELECT %1 FROM PACIENTE").arg(QLatin1String(colunas)),
                    QStringLiteral("WHERE %1 = :VALOR").arg(QLatin1String(coluna))};
    q.setParam(QStringLiteral("VALOR"), f.value());
    // On an insert nobody is left out: the row is not stored yet, and its CODIGOPAC is just a
    // forecast that could belong to somebody else.
    if (ds->state() == db::State::Edit) {
        sql << QStringLiteral("AND CODIGOPAC <> :CODIGOPAC");
        q.setParam(QStringLiteral("CODIGOPAC"), ds->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    }
    // The order makes the first row the lowest patient code, which is the one the CPF check names
    // in its message.
    sql << QStringLiteral("ORDER BY CODIGOPAC");
    q.setSql(sql);
    q.open();
    return &q;
}

// Goes through double and drops a fraction, so a code held as 123.0 reads "123" without a decimal
// point or exponent. A null value gives "0".
QString pacCodigo(const QVariant& v) { return QString::number(static_cast<qlonglong>(v.toDouble())); }

// Name parts of a contact: first word, second word, last word.
QString pacPrimeiroNome(const QString& nome)
{
    // A single-word name is returned whole, both here and as the last name, while its middle name
    // is empty.
    const int i = nome.indexOf(QLatin1Char(' '));
    return i < 0 ? nome : nome.left(i);
}
QString pacNomeMeio(const QString& nome)
{
    // "ANA MARIA DE SOUZA" gives ANA, MARIA and SOUZA through the three functions; DE is in none
    // of them. With two words, "ANA SOUZA", the second one serves as both middle and last name.
    const int i = nome.indexOf(QLatin1Char(' '));
    if (i < 0) return QString();
    const QString resto = nome.mid(i + 1);
    const int j = resto.indexOf(QLatin1Char(' '));
    return j < 0 ? resto : resto.left(j);
}
QString pacSobrenome(const QString& nome)
{
    // Searches from the end, so a trailing blank would give an empty last name; the export passes
    // a trimmed name.
    const int i = nome.lastIndexOf(QLatin1Char(' '));
    return i < 0 ? nome : nome.mid(i + 1);
}

// The telephony database's password: config.ini, else the installation's default.
QString pacSenhaContatos()
{
    // The ini object may not exist yet; that case and an empty entry both fall through to the
    // installation's value.
    const QString cfg = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("leucotron"), QStringLiteral("senha")) : QString();
    if (!cfg.isEmpty()) return cfg;
    return ValorInstalacao(QStringLiteral("leucotron"), QStringLiteral("senha"));
}

// Path of the contacts database. An empty result, from a missing ini or a blank entry, is what
// switches the export off in the after-post handler.
QString pacArquivoContatos()
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("sgbd"), QStringLiteral("leucotron")).trimmed() : QString();
}


// The address of a known CEP from the postal-code database: state and city
// unless an edited patient already has them, district and street only when
// empty. A base that is not configured or cannot be read fills nothing; the
// entry stands either way.
void pacPreencheEndereco(db::Field& f, const QString& cep)
{
    TSGBD* s = SGBD();
    if (!s || !s->CEP || s->CEP->databaseName().trimmed().isEmpty()) return;
    bool ok = false;
    // The search key is a number: "01234-567" loses its hyphen and its leading zero and becomes
    // 1234567. Text without digits fails the conversion and ends the search here.
    const int numero = QString(cep).remove(QRegularExpression(QStringLiteral("[^0-9]"))).toInt(&ok);
    if (!ok) return;
    db::Query* ds = f.dataSet();
    try {
        // The query is shared through DadosCEP, so it is closed before the new code is bound;
        // otherwise it could still stand on the previous result.
        db::Query* q = DadosCEP(Dados())->Logradouro;
        q->close();
        q->setParam(QStringLiteral("CEP"), numero);
        q->open();
        if (!q->isEmpty()) {
            // On an insert, state and city already hold the company's values from
            // PacienteAfterInsert. They must be overwritten there, or a patient from elsewhere
            // would keep the company's city; on an edit they are the patient's own and stay.
            const bool editando = ds->state() == db::State::Edit;
            // A column the dataset lacks is skipped. With sempre false, a field counts as empty
            // when it holds nothing but blanks. Values are stored trimmed and in upper case.
            const auto poe = [ds, q](const char* nome, bool sempre) {
                db::Field* campo = ds->findField(QLatin1String(nome));
                if (campo && (sempre || campo->asString().trimmed().isEmpty()))
                    campo->setValue(q->fieldByName(QLatin1String(nome))->asString().trimmed().toUpper());
            };
            poe("UF", !editando);
            poe("CIDADE", !editando);
            poe("BAIRRO", false);
            poe("ENDERECO", false);
        }
        q->close();
    } catch (const db::Error& e) {
        // A database error goes to the log and no further, so it cannot refuse the field being
        // validated.
        qCWarning(lcTav) << "Busca do C.E.P." << cep << "na base de C.E.P.:" << e.message();
    }
    // Reached after a result, after no result and after a db::Error alike, so the postal-code base
    // is not left connected between entries.
    s->CEP->disconnect();
}

}  // namespace

bool validaMatricaSUS(const QString& matricula)
{
    const QString m = matricula.trimmed();
    if (m.isEmpty() || m.size() != 15) return false;
    // The conditional operator binds last: the two prefix tests together choose between the
    // definitive and the provisional check.
    return m.startsWith(QLatin1Char('1')) || m.startsWith(QLatin1Char('2')) ? core::ValidaCNS(m) : core::ValidaCNSProvisorio(m);
}

// Passing the data module as QObject parent gives it ownership: it deletes this object, so nobody
// else may.
TRegrasPaciente::TRegrasPaciente(TDados& dados) : QObject(&dados), d(dados) {}

int TRegrasPaciente::usuario() const { return regrascadastro::usuarioLogado(d); }

namespace {

// The patient dataset's line that stands it on one patient, bound.
const QString& regrasPacienteLinhaFixa()
{
    // One text shared by FixaPaciente and the dataset's insertedRowLine. Both bind FIXA_CODIGOPAC,
    // so the parameter name here has to match the one used in those two places.
    static const QString linha = QStringLiteral("WHERE Paciente.CODIGOPAC = :FIXA_CODIGOPAC");
    return linha;
}

}  // namespace

// Stands the shared patient dataset on one patient by swapping a line of its SQL and reopening it.
// The dataset is closed on the way, so a row being changed should be posted or cancelled first, as
// the member-number check does.
void TDados::FixaPaciente(const QString& codigopac)
{
    // Already on that patient: nothing is reopened, and so nothing is read afresh either. The
    // comparison is between texts, so a code with blanks around it does not match and takes the
    // longer path.
    if (DadosPacientes()->Paciente->active() && !DadosPacientes()->Paciente->isEmpty() && pacCodigo(DadosPacientes()->Paciente->fieldByName(QStringLiteral("CODIGOPAC"))->value()) == codigopac)
        return;
    bool ok = false;
    const qlonglong codigo = codigopac.trimmed().toLongLong(&ok);
    if (DadosPacientes()->Paciente->active()) DadosPacientes()->Paciente->close();
    // The code is bound: the text stays the same from patient to patient.
    DadosPacientes()->Paciente->setSqlLine(1, regrasPacienteLinhaFixa());
    // Text that is not a number binds 0 instead of failing.
    DadosPacientes()->Paciente->setParam(QStringLiteral("FIXA_CODIGOPAC"), ok ? codigo : 0);
    DadosPacientes()->Paciente->open();
}

// The existence of the row alone decides the answer; the three unnamed parameters take no part in
// it. A missing patient is reported to the user here, so callers need no message of their own.
bool TDados::TudoCertoPaciente(int w_CodigoPac, int, bool, const QString&)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC, A_NOME, CONVENIO, MATRICULA, TRABALHO, ENDERECO, IDENTIDADE, "
                                        "OBSERVACAO, VALIDADE FROM PACIENTE"),
                         QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
    q.setParam(QStringLiteral("CODIGOPAC"), w_CodigoPac);
    q.open();
    const bool existe = !q.isEmpty();
    q.close();
    if (!existe) ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Paciente não Cadastrado!"));
    return existe;
}

// Run it once, after the standard after-post handler has been set: that handler is taken over and
// wrapped below. A second run would wrap this wrapper and export each saved contact twice.
void TRegrasPaciente::instala()
{
    db::DataSet* p = DadosPacientes()->Paciente;
    // After an insert the dataset is fixed on the new patient, as
    // FixaPaciente would fix it: every reopen that follows (its own after
    // the post, its master's) reads that patient, not another station's.
    p->insertedRowLine = {1, regrasPacienteLinhaFixa(), QStringLiteral("FIXA_CODIGOPAC")};
    // The handlers capture this object, so it has to live as long as the dataset can fire them.
    p->afterInsert = [this](db::DataSet& ds) { PacienteAfterInsert(ds); };
    p->afterEdit = [this](db::DataSet& ds) { PacienteAfterEdit(ds); };
    p->beforePost = [this](db::DataSet& ds) { PacienteBeforePost(ds); };
    p->beforeDelete = [this](db::DataSet& ds) { PacienteBeforeDelete(ds); };
    p->onCalcFields = [this](db::Query& ds) { PacienteCalcFields(ds); };
    // These five exist in the dataset alone, not in the table; PacienteCalcFields fills them under
    // the same names.
    p->addCalculatedField(QStringLiteral("ESTCIVIL"), db::FieldType::String, 25);
    p->addCalculatedField(QStringLiteral("SexoDescric"), db::FieldType::String, 10);
    p->addCalculatedField(QStringLiteral("RacaCorDescric"), db::FieldType::String, 10);
    p->addCalculatedField(QStringLiteral("NomeTitularMilitar"), db::FieldType::String, 70);
    p->addCalculatedField(QStringLiteral("IDADE"), db::FieldType::Integer);

    // The contact is written only once the patient is stored, so a refused
    // patient leaves no contact behind. The standard handler reopens the
    // dataset, so what the export needs is taken before it runs.
    auto anterior = p->afterPost.replace(nullptr);
    p->afterPost = [this, anterior](db::DataSet& ds) {
        ContatoPaciente c;
        c.codigo = ds.fieldByName(QStringLiteral("CODIGOPAC"))->value();
        c.nome = ds.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
        // A null GAVETA is taken as 1, the value ExportaContato treats as "no contact of his own
        // yet".
        c.gaveta = ds.fieldByName(QStringLiteral("GAVETA"))->isNull() ? 1 : ds.fieldByName(QStringLiteral("GAVETA"))->asInteger();
        c.telefone = ds.fieldByName(QStringLiteral("TELEFONE"))->value();
        c.celular = ds.fieldByName(QStringLiteral("CELULAR"))->value();
        // The standard handler runs before the export; if it throws, no contact is written.
        if (anterior) anterior(ds);
        if (!pacArquivoContatos().isEmpty()) ExportaContato(c);
    };

    p->addField(QStringLiteral("NASC"))->onValidate = [this](db::Field& f) { PacienteNASCValidate(f); };
    p->addField(QStringLiteral("SEXO"))->onValidate = [](db::Field& f) {
        const QString v = f.asString();
        // The comparison is exact: a lower-case letter or an empty text reaching this check is
        // refused too.
        if (v != QLatin1String("M") && v != QLatin1String("F"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Permitido apenas Masculino e Feminino"));
    };
    p->addField(QStringLiteral("ATIVO"))->onValidate = [](db::Field& f) {
        const QString v = f.asString();
        if (v != QLatin1String("S") && v != QLatin1String("N"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Permitido apenas para o campo ativo \"Sim\" ou \"Não\""));
    };
    p->addField(QStringLiteral("CIVIL"))->onValidate = [](db::Field& f) {
        const QString v = f.asString();
        // The length test is needed because the comparisons are between texts: "10" sorts between
        // "1" and "5" and would pass without it.
        if (v.size() != 1 || v < QLatin1String("1") || v > QLatin1String("5"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Opção não permitida"));
    };
    p->addField(QStringLiteral("A_CPF"))->onValidate = [this](db::Field& f) { PacienteA_CPFValidate(f); };
    p->addField(QStringLiteral("CEP"))->onValidate = [this](db::Field& f) { PacienteCEPValidate(f); };
    p->addField(QStringLiteral("MATRICULA"))->onValidate = [this](db::Field& f) { PACIENTEMATRICULAValidate(f); };

    // Typing acts only while the row is being changed.
    const auto corta = [](int tamanho) {
        return [tamanho](db::Field& f, const QString& texto) {
            const auto st = static_cast<db::DataSet*>(f.dataSet())->state();
            if (st != db::State::Edit && st != db::State::Insert) return;
            f.setValue(texto.left(tamanho > 0 ? tamanho : f.size() > 0 ? f.size() : texto.size()));
        };
    };
    p->addField(QStringLiteral("CIDADE"))->onSetText = corta(20);
    p->addField(QStringLiteral("CIVIL"))->onSetText = corta(1);
    p->addField(QStringLiteral("COR"))->onSetText = corta(1);
    p->addField(QStringLiteral("NACIONALIDADE"))->onSetText = corta(0);
    for (const char* campo : {"TIPODOENCA", "TEMPODOENCAUND", "INDICAACIDENTE"}) {
        db::Field* f = DadosAtendimento()->CPS1->addField(QLatin1String(campo));
        // A handler already on the field is left in place; the state tested inside the cut is that
        // of CPS1, the field's own dataset.
        if (!f->onSetText) f->onSetText = corta(0);
    }
}

void TRegrasPaciente::PacienteAfterInsert(db::DataSet& ds)
{
    // The CPF kept from an earlier edit belongs to another patient.
    d.xcpf.clear();
    regra::poe(&ds, "CODIGOPAC", ProximoCodigo(QStringLiteral("GEN_CODIGOPAC")));
    regra::poe(&ds, "ATIVO", QStringLiteral("S"));
    // The same company city is cut to 20 characters for the residence and to 25 for the birthplace
    // just below.
    regra::poe(&ds, "CIDADE", regra::txAberto(DadosEmpresa()->Empresas, "CIDADE").left(20));
    regra::poe(&ds, "NATURALIDADE", regra::txAberto(DadosEmpresa()->Empresas, "CIDADE").left(25));
    regra::poe(&ds, "UF", regra::txAberto(DadosEmpresa()->Empresas, "UF"));
    regra::poe(&ds, "RGUF", regra::txAberto(DadosEmpresa()->Empresas, "UF"));
    // 1 marks a patient without a contact; the first successful export replaces it with the
    // contact's number.
    regra::poe(&ds, "GAVETA", 1);
    regra::poe(&ds, "GAVETA1", 1);
    regra::poe(&ds, "COR", regra::txAberto(DadosConvenios()->Convenio, "PC_COR") == QLatin1String("1") ? QString() : QStringLiteral(" "));
    regra::poe(&ds, "CODIGO", usuario());
    regra::poe(&ds, "A_CODIGO1", usuario());
    regra::poe(&ds, "USER1", usuario());
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    regra::poe(&ds, "RGORGAO", QStringLiteral("SSP"));
    regra::poe(&ds, "NACIONALIDADE", QStringLiteral("010"));
    // The station user's usual plan, when his ini names one. Without an ini or an entry CONVENIO
    // stays untouched; an entry that is not a number becomes 0.
    const QString convenio =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("convenio")).trimmed() : QString();
    if (!convenio.isEmpty()) regra::poe(&ds, "CONVENIO", convenio.toInt());
}

void TRegrasPaciente::PacienteAfterEdit(db::DataSet& ds)
{
    // Kept for the lock in PacienteBeforePost, which compares it with the value about to be saved.
    d.xcpf = ds.fieldByName(QStringLiteral("A_CPF"))->asString();
    // A_CODIGO1 follows the latest user, while CODIGO, USER1, DATA1, IP and VERSAO keep what the
    // insert wrote. The second set of audit columns is overwritten by each edit.
    regra::poe(&ds, "A_CODIGO1", usuario());
    regra::poe(&ds, "USER2", usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TRegrasPaciente::PacienteNASCValidate(db::Field& f)
{
    // A birth date is optional as far as this check goes.
    if (f.isNull()) return;
    const QDate nasc = f.asDate();
    const QDate hoje = QDate::currentDate();
    if (nasc > hoje) regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Paciente Nacimento > hoje"));
    // Compares years alone, without month and day: in 2030 a birth in 1900 still passes and one in
    // 1899 is refused.
    if (nasc.year() < hoje.year() - 130) regra::recusa(ui::MsgKind::Error, QStringLiteral("Impossivel Paciente com Idade > 130 anos"));
    // Same day and month as today, which also holds for a birth dated today. Someone born on 29
    // February gets the notice in leap years alone. It informs and does not refuse.
    if (nasc.month() == hoje.month() && nasc.day() == hoje.day()) {
        db::Field* idade = f.dataSet()->findField(QStringLiteral("IDADE"));
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("Observação Muito Importante:\rHoje é dia de aniversário do Paciente\rHoje o mesmo completa ") +
                            (idade ? idade->asString() : QString()) + QStringLiteral(" de idade."));
    }
}

void TRegrasPaciente::PacienteA_CPFValidate(db::Field& f)
{
    const QString cpf = f.asString().trimmed();
    if (cpf.isEmpty()) return;
    // A punctuated number such as 123.456.789-09 has 14 characters and stops here, before the
    // check digits are computed and before the database is asked.
    if (cpf.size() != 11)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CPF Valido\rsem ., / ou - "));
    if (!core::ConfereDigitosCPF(cpf)) regra::recusa(ui::MsgKind::Error, QStringLiteral("Número de C.P.F. Invalido."));
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Runs last because it costs a query. When several patients share the number, the message
    // shows the one with the lowest code.
    pacOutros(q, f, "A_CPF", "CODIGOPAC, A_NOME");
    if (q.isEmpty()) return;
    regra::recusa(ui::MsgKind::Warning, QStringLiteral("Atenção!\rJá Existe um usuário utilizando este C.P.F.\rProntuário: ") +
                                        pacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value()) + QStringLiteral("\rNome:") +
                                        q.fieldByName(QStringLiteral("A_NOME"))->asString());
}

void TRegrasPaciente::PacienteCEPValidate(db::Field& f)
{
    const QString cep = f.asString().trimmed();
    if (cep.isEmpty()) return;
    // The address comes first because the check below uses the state, which this call may have
    // just filled. When an edited patient already has a state, the code is checked against that
    // one. A failed check warns and the entry stands.
    pacPreencheEndereco(f, cep);
    db::Field* uf = f.dataSet()->findField(QStringLiteral("UF"));
    if (!core::ValidaCEP(cep, uf ? uf->asString().trimmed() : QString()))
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("C.E.P. não Existe"));
}

// Checks the member number by the rules of the plan the Convenio dataset stands on. FROMCONVENIO
// picks the branch: "1" and "10" have rules of their own and return early, the others go through
// the plan's configured length, and "5" and "6" then add a check digit.
void TRegrasPaciente::PACIENTEMATRICULAValidate(db::Field& f)
{
    // "0" here turns off the whole check, the required entry included.
    if (regra::txAberto(DadosConvenios()->Convenio, "PC_MATRICULA") == QLatin1String("0")) return;
    const QString grupo = regra::txAberto(DadosConvenios()->Convenio, "FROMCONVENIO").trimmed();
    const QString numero = f.asString();
    // The length is taken from the untrimmed text, so blanks at either end count as characters.
    const int tamanho = numero.size();
    const int tamanhoMat = regra::txAberto(DadosConvenios()->Convenio, "TAMANHOMAT").toInt();
    // Group "10" may leave the number blank; it is let through in its own branch below.
    if (numero.trimmed().isEmpty() && grupo != QLatin1String("10"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Campo de preenchimento obrigatório"));
    if (grupo == QLatin1String("1")) {
        // This group has two fixed lengths, so the plan's TAMANHOMAT is not consulted and the
        // return skips the general length test.
        if (tamanho != 14 && tamanho != 17)
            regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("A T E N Ç Ã O.\rTamanho da Matricula deve ser igual a 14 ou 17 digitos.\rEsta definição esta "
                                     "Cadastro de Convênios Tipo PLANSERV,\raba Atendimento, Campo Tamanho da matricula."));
        return;
    }
    if (grupo == QLatin1String("10")) {
        if (numero.trimmed().isEmpty()) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        pacOutros(q, f, "MATRICULA", "CODIGOPAC, A_NOME, IDENTIDADE, PAI, MAE, GAVETA");
        // Goes through the patients with the same number in code order, asking about each. Yes
        // leaves for that patient. No refuses the entry at the first one, unless the company's
        // TIPOEMPRESA is "3": then the next is asked about, and after the last the repeated number
        // is accepted.
        for (; !q.eof(); q.next()) {
            const auto tx = [&q](const char* c) { return q.fieldByName(QLatin1String(c))->asString(); };
            QString m = QStringLiteral("Nome já Cadastrado\rFicha nº: ") + pacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value()) +
                        QStringLiteral("\rNome: ") + tx("A_NOME") + QLatin1Char('\r');
            // The text comparisons leave out parents and documents with nothing to show: an empty
            // text, or one starting with a blank, sorts before "0" and before "A".
            if (tx("IDENTIDADE") >= QLatin1String("0")) m += QStringLiteral("Identidade: ") + tx("IDENTIDADE") + QLatin1Char('\r');
            if (tx("PAI") >= QLatin1String("A")) m += QStringLiteral("Nome do Pai: ") + tx("PAI") + QLatin1Char('\r');
            if (tx("MAE") >= QLatin1String("A")) m += QStringLiteral("Nome da Mãe: ") + tx("MAE") + QLatin1Char('\r');
            if (tx("GAVETA") >= QLatin1String("1")) m += QStringLiteral("Arquivo: ") + tx("GAVETA");
            m += QStringLiteral("\rDeseja ir para o paciente já Cadastrado?");
            if (ui::showMessage(ui::MsgKind::Information, m, ui::Buttons::YesNo) == ui::Answer::Yes) {
                const QString codigo = pacCodigo(q.fieldByName(QStringLiteral("CODIGOPAC"))->value());
                auto* ds = static_cast<db::DataSet*>(f.dataSet());
                // The pending row is dropped before the dataset moves, since FixaPaciente closes
                // it. The abort then ends the validation, whose row no longer exists.
                ds->cancel();
                d.FixaPaciente(codigo);
                db::abort();
            }
            if (regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() != QLatin1String("3")) db::abort();
        }
        return;
    }
    // A TAMANHOMAT of 0, or one that is not a number, sets no length.
    if (tamanhoMat != 0 && tamanhoMat != tamanho)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("A T E N Ç Ã O.\rTamanho da Matricula deve ser igual a ") + QString::number(tamanhoMat) +
                                            QStringLiteral(" digitos.\rEsta parametro esta definido no Cadastro de Convênios,\raba "
                                                           "Atendimento, Campo Tamanho da matricula."));
    // Both parameters have to agree: the first must not be "S" and the second must be "S", or the
    // digit is not compared.
    if (grupo == QLatin1String("5") && LeParametro(QStringLiteral("NChecarMatriculaCassi")) != QLatin1String("S") &&
        LeParametro(QStringLiteral("ChecaDVCassi")) == QLatin1String("S")) {
        if (tamanho != tamanhoMat)
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("A T E N Ç Ã O Tamanho da Matricula deve\rser igual a ") +
                                                QString::number(tamanhoMat) + QStringLiteral(" digitos."));
        // Characters other than digits leave no digit to compare; the digit
        // routine has already said so.
        const QString dv = core::DigitoMatriculaCassi(numero.left(16));
        if (dv.isEmpty()) db::abort();
        // The digit is computed from the first 16 characters and compared with the last character
        // of the whole number.
        if (numero.right(1) != dv)
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Digito Verificador do segurado não confere\rFavor verificar o número digitado"));
    }
    if (grupo == QLatin1String("6")) {
        const QString base = numero.left(16);
        // The loop below reads 16 positions and relies on regra::recusa not returning for a
        // shorter or non-numeric base.
        if (base.size() < 16 || !pacDigitos(base))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Digito Verificador do segurado não confere\rFavor verificar o número digitado"));
        static const int pesos[] = {9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
        int s = 0;
        for (int i = 0; i < 16; ++i) s += (base.at(i).unicode() - '0') * pesos[i];
        // Ten times the weighted sum, modulo 11, written with two places and cut to the last. Base
        // 1000000000000000 sums 9: 90 % 11 = 2, "02", digit 2. Base 1000001000000000 sums 9 + 3 =
        // 12: 120 % 11 = 10, "10", digit 0. The padding and the cut are what turn a remainder of
        // 10 into 0.
        const QString dv = QStringLiteral("%1").arg((10 * s) % 11, 2, 10, QLatin1Char('0')).right(1);
        if (numero.right(1) != dv)
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Digito Verificador do segurado não confere\rFavor verificar o número digitado"));
    }
}

void TRegrasPaciente::PacienteBeforePost(db::DataSet& ds)
{
    // The lock holds for edits by users other than the master user. A patient who had no CPF may
    // receive one, but replacing or erasing an existing one is blocked.
    if (ds.state() == db::State::Edit && !UsuarioMestre(usuario())) {
        const QString antes = d.xcpf.trimmed();
        if (!antes.isEmpty() && antes != ds.fieldByName(QStringLiteral("A_CPF"))->asString().trimmed()) {
            ui::showMessage(ui::MsgKind::Warning,
                            QStringLiteral("Não é possivel modificar o codigo do CPF do Paciente\rSó quem está apto a modificar é o "
                                           "Administrador do Sistema\rObserve que o Status do registro de atendimento é "
                                           "EDIÇÃO\rFavor entrar em contato com o Administrador"));
            // Cancelling discards the other changes of this edit as well; the abort then keeps the
            // post from going on.
            ds.cancel();
            db::abort();
        }
    }
    const QString convenio = regra::txAberto(DadosConvenios()->Convenio, "CONVENIO").trimmed();
    const QString matricula = ds.fieldByName(QStringLiteral("MATRICULA"))->asString().trimmed();
    // The parameter section is built from the plan's code: plan 12 looks under CONVENIO12. An
    // invalid card shows the message but does not stop the save, and a blank number is not
    // checked.
    if (LeParametroSistema(QStringLiteral("CONVENIO") + convenio, QStringLiteral("ValidaMatrCNS_SUS")) == QLatin1String("S") &&
        !matricula.isEmpty() && !validaMatricaSUS(matricula))
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Cartão Nacional de Saúde Inválido!"));
    // Recomputed at each save, so the phonetic name follows a corrected A_NOME.
    regra::poe(&ds, "NOMEFONETICO", Fonetiza(ds.fieldByName(QStringLiteral("A_NOME"))->asString()));
    // The code a new patient shows is a forecast; the database draws the real one.
    if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("CODIGOPAC"))->clear();
}

void TRegrasPaciente::PacienteBeforeDelete(db::DataSet&)
{
    // The decision lies with PodeExcluirPaciente; the abort is what stops the delete.
    if (!d.PodeExcluirPaciente()) db::abort();
}

// Fills the calculated fields from the row's stored columns. Each one is set on every path, to an
// empty text or 0 when there is no source, so nothing of another row's values remains.
void TRegrasPaciente::PacienteCalcFields(db::Query& ds)
{
    const QString civil = ds.fieldByName(QStringLiteral("CIVIL"))->asString().trimmed();
    static const char* const civis[] = {"Solteiro(a)", "Casado(a)", "Viuvo(a)", "Separação Judicial", "Outros"};
    QString estCivil;
    if (!civil.isEmpty()) {
        // Codes 1 to 5 index the list from 0, so "4" gives "Separação Judicial". Text that is not
        // a number, or one too large for an int, becomes 0 and reads "Outros"; a blank code stays
        // blank.
        const int n = pacDigitos(civil) ? civil.toInt() : 0;
        estCivil = QString::fromUtf8(n >= 1 && n <= 5 ? civis[n - 1] : "Outros");
    }
    regra::poe(&ds, "ESTCIVIL", estCivil);

    QString titular;
    const QString nip = ds.fieldByName(QStringLiteral("NIPTITULAR"))->asString().trimmed();
    if (!nip.isEmpty()) {
        // One query for each calculation of a row that has NIPTITULAR, a cost to bear in mind when
        // many rows are listed. The holder is found by his member number; if none matches, the
        // name stays empty.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 A_NOME FROM PACIENTE"), QStringLiteral("WHERE MATRICULA = :MATRICULA")});
        q.setParam(QStringLiteral("MATRICULA"), nip);
        q.open();
        if (!q.isEmpty()) titular = q.fieldByName(QStringLiteral("A_NOME"))->asString();
    }
    regra::poe(&ds, "NomeTitularMilitar", titular);

    const QString sexo = ds.fieldByName(QStringLiteral("SEXO"))->asString();
    regra::poe(&ds, "SexoDescric", sexo == QLatin1String("M") ? QStringLiteral("Masculino") : sexo == QLatin1String("F") ? QStringLiteral("Feminino") : QString());
    regra::poe(&ds, "RacaCorDescric", core::DescricaoRacaCor(ds.fieldByName(QStringLiteral("COR"))->asString()));
    db::Field* nasc = ds.fieldByName(QStringLiteral("NASC"));
    // An unknown birth date also shows 0, so an age of 0 does not prove a newborn.
    regra::poe(&ds, "IDADE", nasc->isNull() ? 0 : core::CalculaIdade(nasc->asDate(), QDate::currentDate()));
}

void TRegrasPaciente::ExportaContato(const ContatoPaciente& c)
{
    db::Database* banco = DadosPacientes()->Leucotron;
    db::Transaction* trans = DadosPacientes()->TransLeucotron;
    try {
        // Name and password are set while the connection is down; one already open is reused as it
        // stands.
        if (!banco->connected()) {
            banco->setDatabaseName(pacArquivoContatos());
            banco->setPassword(pacSenhaContatos());
        }
        db::DataSet* ct = DadosPacientes()->Contatos;
        ct->close();
        ct->setParam(QStringLiteral("ID"), c.gaveta);
        ct->open();
        // 1 is the starting GAVETA of new patients, so contact 1 is not taken as this patient's
        // even if it exists: a new one is appended. Say it gets number 57: GAVETA becomes 57
        // below, and the next save finds contact 57 and edits it.
        if (ct->isEmpty() || c.gaveta == 1) {
            ct->append();
            regra::poe(ct, "ID_CATEGORIA", 0);
            regra::poe(ct, "TIPO_CONTATO", 0);
            regra::poe(ct, "TIPO_PESSOA", 0);
            regra::poe(ct, "DATA_CADASTRO", QDateTime::currentDateTime());
            regra::poe(ct, "NOME_INVERTIDO", 0);
        } else {
            ct->edit();
        }
        regra::poe(ct, "EXIBICAO", c.nome.left(16));
        regra::poe(ct, "NOME", c.nome);
        regra::poe(ct, "PRIMEIRO_NOME", pacPrimeiroNome(c.nome));
        regra::poe(ct, "NOME_MEIO", pacNomeMeio(c.nome));
        regra::poe(ct, "SOBRENOME", pacSobrenome(c.nome));
        ct->post();
        // Commits the contact before its phones, so a failure on a phone leaves the contact
        // stored. The retaining commit keeps the dataset usable for reading the number on the next
        // line.
        trans->commitRetaining();
        const int contato = ct->fieldByName(QStringLiteral("ID_CONTATO"))->asInteger();

        db::DataSet* fones = DadosPacientes()->Contatos_Fone;
        fones->close();
        fones->setParam(QStringLiteral("ID_CONTATO"), contato);
        fones->open();
        // The entries refer to the QVariants inside c without copying them, which holds because c
        // outlives the loop.
        const struct {
            const QVariant& numero;
            const char* descricao;
            bool casa;
        } numeros[] = {{c.telefone, "Casa", true}, {c.celular, "Celular", false}};
        for (const auto& n : numeros) {
            const QString numero = n.numero.isNull() ? QString() : n.numero.toString().trimmed();
            // Skips a missing number and one the contact already has. When home and mobile are
            // equal, the second finds the row the first has just added. Rows are added here and
            // not changed, so an earlier number stays beside a new one.
            if (numero.isEmpty() || fones->locate(QStringLiteral("TELEFONE"), {numero})) continue;
            fones->append();
            regra::poe(fones, "ID_CONTATO", contato);
            regra::poe(fones, "DESCRICAO_TELEFONE", QString::fromLatin1(n.descricao));
            regra::poe(fones, "TELEFONE", numero);
            regra::poe(fones, "NUMERO", numero);
            regra::poe(fones, "INVERTIDO", TDados::InverteTexto(numero));
            if (n.casa) regra::poe(fones, "EXIBICAO_TELEFONE", QStringLiteral(" "));
            fones->post();
            // Committed number by number: if the mobile fails, the home number is already kept.
            trans->commitRetaining();
        }

        // The patient keeps the number of its contact.
        if (contato != c.gaveta) {
            // Written by a direct UPDATE because a post on the patient dataset would fire its
            // handlers again, this export among them.
            db::Query up(SGBD()->Fatura, SGBD()->TransFatura);
            up.setSql(QStringList{QStringLiteral("UPDATE PACIENTE SET GAVETA = :GAVETA"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
            up.setParam(QStringLiteral("GAVETA"), contato);
            up.setParam(QStringLiteral("CODIGOPAC"), c.codigo);
            up.execSQL();
            SGBD()->TransFatura->commitRetaining();
            db::DataSet* p = DadosPacientes()->Paciente;
            // The shared dataset may have moved to another patient or be in the middle of a
            // change; it is refreshed solely when it is browsing this same patient, to show the
            // new GAVETA.
            if (p->active() && !p->isEmpty() && p->state() == db::State::Browse &&
                p->fieldByName(QStringLiteral("CODIGOPAC"))->value().toDouble() == c.codigo.toDouble())
                p->refresh();
        }
    } catch (...) {
        // The patient is already stored: the telephony database's failure
        // only costs the contact, which the next save writes again.
        os::logSwallowed("ExportaContato");
        // Both datasets are shared, so a half-written row left in them would still be pending at
        // the next export.
        for (db::DataSet* ds : {DadosPacientes()->Contatos, DadosPacientes()->Contatos_Fone})
            if (ds->state() == db::State::Edit || ds->state() == db::State::Insert) ds->cancel();
        try {
            // Undoes what was not yet committed; a contact or phone committed above stays. The
            // inner catch keeps a failing rollback from escaping into the patient's save and from
            // hiding the message below.
            if (trans->inTransaction()) trans->rollbackRetaining();
        } catch (...) {
            os::logSwallowed("ExportaContato rollback");
        }
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Não foi possível a exportação dos pacientes para o PABX"));
    }
}
