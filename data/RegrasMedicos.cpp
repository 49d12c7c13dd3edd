/*
 * Checks and completes the record of a professional while it is edited, saves it and tells whether
 * it may be deleted. instala ties the field checks and the step before saving to the dataset; they
 * run as values are set, either refusing through regra::recusa, which stops the change with an
 * exception, or just showing a message and keeping the value. Grava posts the record, which
 * triggers the pre-save step and its mirror row among the requesting professionals, then adds the
 * main specialty if none is listed. Lookups on the main database share one transaction, while the
 * stock and postal-code databases are optional and skipped when not configured.
 */
#include "data/RegrasMedicos.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <exception>
#include <functional>

#include "core/Documentos.h"
#include "core/Formatacao.h"
#include "core/RespostaCep.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosCEP.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/RegrasPaciente.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/Messages.h"

namespace {

// True only for an open dataset with a row being changed or added. The change rules ask this first
// so that they never write into a row that is merely being browsed.
bool medEditando(const db::DataSet* ds)
{
    return ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

bool medNovo(const db::DataSet* ds) { return ds->active() && ds->state() == db::State::Insert; }

// One row of a statement on the main database, in the shared transaction.
struct MedLinha {
    // Values are bound by position, the first to :P0, the second to :P1 and so on, so the
    // statement must use those names. The query is opened here, so a database error comes out of
    // the constructor, and the first row is ready as soon as the object exists.
    explicit MedLinha(const QString& sql, const QVariantList& valores = {})
        : q(SGBD()->Fatura, SGBD()->TransFatura)
    {
        q.setSql(sql);
        for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
        q.open();
    }
    bool achou() { return !q.eof(); }
    // Reads the current row, so call achou() first. ConfereNome advances q itself to go through
    // several rows with it.
    QString tx(const char* c) { return q.fieldByName(QLatin1String(c))->asString(); }
    db::Query q;
};

// The value of a field without its rule: defaults the rule would refuse.
void medPoeSemRegra(db::DataSet* ds, const char* nome, const QVariant& v)
{
    db::Field* f = regra::campo(ds, nome);
    // The rule is taken off the field while the value is set and handed back afterwards, on both
    // the normal and the failing path. Without the catch, a failing setValue would leave the field
    // unchecked from then on.
    auto regraCampo = f->onValidate.replace(nullptr);
    try {
        f->setValue(v);
    } catch (...) {
        static_cast<void>(f->onValidate.replace(std::move(regraCampo)));
        throw;
    }
    static_cast<void>(f->onValidate.replace(std::move(regraCampo)));
}

// Empty is accepted. The length is tested before the check digits so that a formatted number gets
// the clearer message: "123.456.789-09" has 14 characters, not 11, and is refused for its
// punctuation.
void medConfereCPF(db::Field& f)
{
    const QString cpf = f.asString().trimmed();
    if (cpf.isEmpty()) return;
    if (cpf.size() != 11) regra::recusa(ui::MsgKind::Warning, QStringLiteral("AtençãoDeve-se Digitar CPF Valido\rsem ., / ou - "));
    if (!core::ValidaCPF(cpf)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Número de C.P.F. Invalido."));
}

// The professional's company from the stock database's suppliers, into the
// company fields still empty; a failure of that database is no matter here.
void medFornecedor(db::DataSet* ds, const QString& cnpj)
{
    // A company name already typed stops the whole copy, address included. Past this point each
    // field is still tested by itself, so a typed address survives.
    if (!regra::tx(ds, "EMPRESA").trimmed().isEmpty()) return;
    TSGBD* s = SGBD();
    // Installations without a stock database leave here without a message.
    if (!s || !s->Almoxa || s->Almoxa->databaseName().trimmed().isEmpty()) return;
    try {
        db::Query q(s->Almoxa, s->TransAlmoxa);
        q.setSql(QStringLiteral("SELECT NOME, ENDERECO, BAIRRO, CEP, CIDADE FROM CADASTRO WHERE CGC = :CGC"));
        q.setParam(QStringLiteral("CGC"), cnpj);
        q.open();
        if (q.eof()) return;
        // Each target field with its source column and the greatest length copied: a supplier name
        // of 60 characters fills EMPRESA with its first 45.
        const struct {
            const char* campo;
            const char* origem;
            int largura;
        } campos[] = {{"EMPRESA", "NOME", 45}, {"ENDERECO1", "ENDERECO", 50}, {"BAIRRO1", "BAIRRO", 20}, {"CIDADE1", "CIDADE", 20}};
        for (const auto& c : campos)
            if (regra::tx(ds, c.campo).trimmed().isEmpty())
                regra::poe(ds, c.campo, q.fieldByName(QLatin1String(c.origem))->asString().trimmed().left(c.largura));
    } catch (const db::Abort&) {
        // A refusal raised by a field rule while filling must still reach the caller, so it is
        // caught ahead of the general handler. Other exceptions end the copy silently, and fields
        // filled before the failure keep their values.
        throw;
    } catch (const std::exception&) {
    }
}

// Requires 14 characters without punctuation and valid check digits; empty is accepted. A valid
// number then leads to two more steps: a notice about other holders and the copy from the supplier
// list.
void medConfereCNPJ(db::Field& f)
{
    const QString cnpj = f.asString().trimmed();
    if (cnpj.isEmpty()) return;
    if (cnpj.size() != 14) regra::recusa(ui::MsgKind::Warning, QStringLiteral("AtençãoDeve-se Digitar CNPJ\rValido, sem ., / ou - "));
    if (!core::ValidaCNPJ(cnpj)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Número de C.N.P.J. Invalido."));
    auto* ds = static_cast<db::DataSet*>(f.dataSet());
    // Only a new record is compared with the others. An edited one may already be stored under
    // this number and would find itself. The message is a notice, and the number is kept.
    if (medNovo(ds)) {
        MedLinha outro(QStringLiteral("SELECT FIRST 1 A_MEDICOS, A_NOME FROM MEDICOS WHERE CNPJ = :P0 ORDER BY A_MEDICOS"), {cnpj});
        if (outro.achou())
            ui::warning(QStringLiteral("Já Existe(m) Profissional(is) cadastrado(s) utilizando este CNPJ\rCodigo: %1\rNome: %2\r")
                            .arg(outro.tx("A_MEDICOS"), outro.tx("A_NOME")));
    }
    medFornecedor(ds, cnpj);
}

// A council number another professional holds under the same council is
// told and kept.
void medConfereConselho(db::Field& f)
{
    const QString numero = f.asString();
    if (numero.trimmed().isEmpty()) return;
    auto* ds = f.dataSet();
    // The professional's own code is excluded so that retyping the number does not report the
    // record itself. IS NOT DISTINCT FROM lets a missing council match another missing council,
    // which a plain equals sign would never do for nulls; that is why an absent TIPOCONSELHO is
    // bound as null and not as empty text.
    MedLinha outro(QStringLiteral("SELECT FIRST 1 A_MEDICOS, A_NOME FROM MEDICOS WHERE A_CREMEB = :P0 AND A_MEDICOS <> :P1 "
                                  "AND TIPOCONSELHO IS NOT DISTINCT FROM :P2"),
                   {numero, regra::inteiro(ds, "A_MEDICOS"),
                    regra::nulo(ds, "TIPOCONSELHO") ? QVariant() : QVariant(regra::tx(ds, "TIPOCONSELHO"))});
    if (outro.achou())
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Atenção já Existe esse CRM sendo utilizado por um Profissional\rProfissional: %1-%2")
                                                .arg(outro.tx("A_MEDICOS"), outro.tx("A_NOME")));
}

// Wants exactly 15 characters once trimmed, then the card number's own validity test. The number
// as printed on the card, "898 0000 0004 3208", has 18 characters with its spaces and is refused
// with the long explanation.
void medConfereCNS(db::Field& f)
{
    const QString cns = f.asString().trimmed();
    if (cns.isEmpty()) return;
    if (cns.size() != 15)
        regra::recusa(ui::MsgKind::Warning,
                      QStringLiteral("A T E N Ç Ã O Tamanho da Matricula deve ser igual a 15 digitos.\ra) Não existe máscara para o CNS nem para o "
                                     "Número Provisório.\rO número que aparece no cartão de forma separada (898 0000 0004 3208)\rdeverá ser "
                                     "digitado sem as separações.\rb) O 16º número que aparece no Cartão é o número da via do cartão, \rnão é "
                                     "deverá ser digitado."));
    if (!validaMatricaSUS(cns)) regra::recusa(ui::MsgKind::Warning, QStringLiteral("A T E N Ç Ã O Número do Cartão de Saúde Invalido"));
}

// An empty code is allowed, so the field can be cleared; otherwise the trimmed text must have 7
// characters.
void medConfereCNES(db::Field& f)
{
    const QString cnes = f.asString().trimmed();
    if (!cnes.isEmpty() && cnes.size() != 7) regra::recusa(ui::MsgKind::Error, QStringLiteral("Número de CNES deve possuir 7 digitos"));
}

// The address of a postal code in the local base; false when the base does
// not know it (or there is no base).
struct MedEndereco {
    QString endereco, bairro, cidade, uf;
};

// Fills e only when it returns true; on false the caller's structure is left as it was. ConfereCEP
// and medConfereCEP1 both use it and decide for themselves which fields to overwrite.
bool medBaseCEP(const QString& cep, MedEndereco& e)
{
    TSGBD* s = SGBD();
    if (!s || !s->CEP || s->CEP->databaseName().trimmed().isEmpty()) return false;
    db::Query* l = DadosCEP(s)->Logradouro;
    l->close();
    // The key is numeric, so a leading zero drops out: "01310100" is searched as 1310100.
    l->setParam(QStringLiteral("CEP"), cep.toInt());
    l->open();
    const bool achou = !l->eof();
    // The texts are copied out before the query is closed and the connection dropped, since the
    // row cannot be read after that.
    if (achou) {
        e.endereco = regra::tx(l, "ENDERECO").trimmed();
        e.bairro = regra::tx(l, "BAIRRO").trimmed();
        e.cidade = regra::tx(l, "CIDADE").trimmed();
        e.uf = regra::tx(l, "UF").trimmed();
    }
    l->close();
    // The postal-code connection is not kept between lookups.
    s->CEP->disconnect();
    return achou;
}

// Completes the company address from the local base, touching only blank fields. Unlike
// ConfereCEP, it asks no internet service, and an unknown code is not refused.
void medConfereCEP1(db::Field& f)
{
    const QString cep = f.asString().trimmed();
    if (cep.isEmpty()) return;
    db::DataSet* ds = static_cast<db::DataSet*>(f.dataSet());
    MedEndereco e;
    if (medBaseCEP(cep, e)) {
        const auto vazio = [ds](const char* c) { return regra::tx(ds, c).trimmed().isEmpty(); };
        if (vazio("CIDADE1")) regra::poe(ds, "CIDADE1", e.cidade.left(20));
        if (vazio("BAIRRO1")) regra::poe(ds, "BAIRRO1", e.bairro.left(20));
        if (vazio("ENDERECO1")) regra::poe(ds, "ENDERECO1", e.endereco.left(50));
    }
    // Runs whether or not the base knew the code. A mismatch only warns, and the typed code stays
    // in the field.
    if (!core::ValidaCEP(cep, regra::tx(ds, "UF").trimmed())) ui::warning(QStringLiteral("C.E.P. não Existe"));
}

// The mirror of the professional among the requesting professionals, when
// his council number and state are not there yet. Its failure is told and
// the save goes on without it.
void medEspelhoSolicitante(db::DataSet* ds)
{
    // Runs at every save but inserts only when no row has this number and state, so later changes
    // to the professional are not carried into an existing mirror row.
    const QString crm = regra::tx(ds, "A_CREMEB");
    const QString uf = regra::tx(ds, "UFCREMEB");
    db::TransactionUnit espelho(ds->transaction());
    try {
        // The same number in another state does not count as present: the pair of CRM and UF is
        // the key of this search.
        MedLinha existe(QStringLiteral("SELECT FIRST 1 NOME FROM MEDICOSOLICITANTE WHERE CRM = :P0 AND UF = :P1"), {crm, uf});
        if (existe.achou()) return;
        MedLinha esp(QStringLiteral("SELECT FIRST 1 NOME FROM ESPECIALIDADE WHERE CODESP = :P0"), {regra::tx(ds, "ESPECIAL").trimmed()});
        // An unknown specialty code does not stop the mirror; the row is inserted with an empty
        // specialty name.
        const QString especialidade = esp.achou() ? esp.tx("NOME") : QString();
        db::Query ins(SGBD()->Fatura, SGBD()->TransFatura);
        ins.setSql(QStringLiteral("INSERT INTO MEDICOSOLICITANTE (CRM, CREMEB, NOME, UF, ESTADO, TIPO, ESPECIALIDADE, TELEFONE, ENDERECO, CELULAR, "
                                  "BAIRRO, COMPLEMENTO, CBO, TIPOCONSELHO, CNPJ, CPF, UNIMED, EMAIL) VALUES (:CRM, 0, :NOME, :UF, :ESTADO, "
                                  ":TIPO, :ESPECIALIDADE, :TELEFONE, :ENDERECO, :CELULAR, :BAIRRO, :COMPLEMENTO, :CBO, :TIPOCONSELHO, :CNPJ, "
                                  ":CPF, 'N', :EMAIL)"));
        // Each parameter with its value and the length it is cut to before binding, so that a long
        // text does not make the insert fail: a name of 60 characters goes in as its first 50.
        const struct {
            const char* param;
            QString valor;
            int largura;
        } valores[] = {
            {"CRM", crm, 15},
            {"NOME", regra::tx(ds, "A_NOME"), 50},
            {"UF", uf, 4},
            {"ESTADO", QStringLiteral("Primária"), 15},
            {"TIPO", QStringLiteral("Ativo"), 15},
            {"ESPECIALIDADE", especialidade, 50},
            {"TELEFONE", regra::tx(ds, "TELEFONE1"), 11},
            {"ENDERECO", regra::tx(ds, "ENDERECO"), 50},
            {"CELULAR", regra::tx(ds, "TELEFONE3"), 11},
            {"BAIRRO", regra::tx(ds, "BAIRRO"), 11},
            {"COMPLEMENTO", regra::tx(ds, "CIDADE"), 11},
            {"CBO", regra::tx(ds, "CBOS"), 6},
            {"TIPOCONSELHO", regra::tx(ds, "TIPOCONSELHO"), 15},
            {"CNPJ", regra::tx(ds, "CNPJ"), 18},
            {"CPF", regra::tx(ds, "A_CPF"), 14},
            {"EMAIL", regra::tx(ds, "EMAIL"), 70},
        };
        for (const auto& v : valores) ins.setParam(QLatin1String(v.param), v.valor.left(v.largura));
        ins.execSQL();
        // Reached only after the insert has succeeded. An existing row or a failure leaves the
        // unit without storing it.
        espelho.store();
    } catch (const std::exception&) {
        // The exception ends here, so medAntesGravar carries on and the professional is still
        // posted.
        ui::error(QStringLiteral("Problemas com a tabela Medico Solicitante\rTrigger de Inserção Desativado ou \rGenerator Desalinhado. "
                                 "Entre em contato com o CPD/TI\rou com o suporte"));
    }
}

// The order matters: the council number is trimmed first because the mirror is searched and
// inserted by it. The trimmed number is written without its rule, so the message about a repeated
// number does not appear a second time during the save.
void medAntesGravar(db::DataSet& ds)
{
    const QString cremeb = regra::tx(&ds, "A_CREMEB");
    if (cremeb != cremeb.trimmed()) medPoeSemRegra(&ds, "A_CREMEB", cremeb.trimmed());
    medEspelhoSolicitante(&ds);
    // The code a new row shows is a forecast; the database draws the real one.
    if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("A_MEDICOS"))->clear();
}

}  // namespace

namespace regrasmedicos {

// Called with the professionals dataset to attach the rules. The handlers capture nothing and take
// the dataset from the event, so they depend on no object's lifetime.
void instala(db::DataSet* m)
{
    m->beforePost = [](db::DataSet& ds) { medAntesGravar(ds); };
    m->addField(QStringLiteral("A_CPF"))->onValidate = [](db::Field& f) { medConfereCPF(f); };
    m->addField(QStringLiteral("CNPJ"))->onValidate = [](db::Field& f) { medConfereCNPJ(f); };
    m->addField(QStringLiteral("A_CREMEB"))->onValidate = [](db::Field& f) { medConfereConselho(f); };
    m->addField(QStringLiteral("SUS"))->onValidate = [](db::Field& f) { medConfereCNS(f); };
    m->addField(QStringLiteral("CNES"))->onValidate = [](db::Field& f) { medConfereCNES(f); };
    m->addField(QStringLiteral("CEP"))->onValidate = [](db::Field& f) {
        ConfereCEP(static_cast<db::DataSet*>(f.dataSet()), f.asString().trimmed());
    };
    m->addField(QStringLiteral("CEP1"))->onValidate = [](db::Field& f) { medConfereCEP1(f); };
    // A cooperative or a legal person is not self-employed.
    m->addField(QStringLiteral("TIPOEMPRESA"))->onChange = [](db::Field& f) {
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        const QString t = f.asString().trimmed();
        // Only the types C and J force the answer. Any other type leaves AUTONOMO as the user set
        // it.
        if (medEditando(ds) && (t == QLatin1String("C") || t == QLatin1String("J"))) regra::poe(ds, "AUTONOMO", QStringLiteral("N"));
    };
    // "Em Branco" hides the specialty pages of the physician's record.
    m->addField(QStringLiteral("BRANCO"))->onChange = [](db::Field& f) {
        auto* ds = static_cast<db::DataSet*>(f.dataSet());
        // Works in one direction: S switches the pages off, but going back to another value does
        // not switch them on again.
        if (!medEditando(ds) || f.asString().trimmed() != QLatin1String("S")) return;
        for (const char* c : {"ONCOLOGIA", "ODONTOLOGIA", "NUTRICAO", "ENDOCRINO", "MOSTRAANAMNESE", "OFTALMO", "OBSTETRA"})
            regra::poe(ds, c, QStringLiteral("N"));
    };
}

// Stores the name without accents and outer spaces first, then judges that cleaned form. Most
// findings are warnings that keep the name; a lone small letter is the one that refuses.
void ConfereNome(db::DataSet* m)
{
    if (!medEditando(m)) return;
    const QString digitado = regra::tx(m, "A_NOME");
    if (digitado.trimmed().isEmpty()) return;
    const QString nome = core::RetiraAcentos(digitado).trimmed();
    if (nome != digitado) regra::poe(m, "A_NOME", nome);
    if (nome.contains(QLatin1Char('.'))) ui::warning(QStringLiteral("Não deve ser abreviado o nome!"));
    if (nome.contains(QLatin1String("  "))) ui::warning(QStringLiteral("Não deve ser utilizado Espaço Duplo"));
    // The added spaces let the first and last words be found like the middle ones: "J SILVA"
    // becomes " J SILVA ", which contains " J ".
    const QString cercado = QLatin1Char(' ') + nome + QLatin1Char(' ');
    for (char letra = 'A'; letra <= 'Z'; ++letra)
        if (letra != 'E' && cercado.contains(QStringLiteral(" %1 ").arg(QLatin1Char(letra))))
            ui::warning(QStringLiteral("Não deve ser abreviado o nome do Profissional"));
    for (char letra = 'a'; letra <= 'z'; ++letra)
        if (letra != 'e' && cercado.contains(QStringLiteral(" %1 ").arg(QLatin1Char(letra))))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Não deve ser abreviado o nome do Profissional"));
    // Namesakes are searched only for a new record; an edited one would report itself.
    if (!medNovo(m)) return;
    MedLinha iguais(QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CPF, A_CREMEB FROM MEDICOS WHERE A_NOME = :P0 ORDER BY A_MEDICOS"),
                    {nome.toUpper()});
    // One message per namesake, in code order. Nothing is refused, since two people may share a
    // name.
    for (; !iguais.q.eof(); iguais.q.next())
        ui::information(QStringLiteral("Nome já Cadastrado\rFicha nº: %1\rCPF: %2\rCremeb: %3\r")
                            .arg(iguais.tx("A_MEDICOS"), iguais.tx("A_CPF"), iguais.tx("A_CREMEB")));
}

// Saves the record and, within the same unit, its first specialty line. Nothing happens when the
// dataset is not being edited.
void Grava(db::DataSet* m)
{
    if (!medEditando(m)) return;
    db::TransactionUnit unidade(m->transaction());
    // Posted first because the specialty line needs the professional's code, which medAntesGravar
    // cleared on a new row for the database to supply.
    m->post();
    const int medico = regra::inteiro(m, "A_MEDICOS");
    const QString especial = regra::tx(m, "ESPECIAL").trimmed();
    if (medico > 0 && !especial.isEmpty()) {
        // Any specialty line at all is enough to skip the insert, so changing ESPECIAL on a
        // professional who already has lines adds none.
        MedLinha tem(QStringLiteral("SELECT FIRST 1 INDICE FROM DEFPROF1 WHERE A_MEDICOS = :P0"), {medico});
        if (!tem.achou()) {
            // A main specialty the specialty rule refuses is told and left out;
            // the professional is saved all the same.
            bool aceita = true;
            try {
                // Only the refusal matters here; the returned name is not used.
                ConfereEspecialidade(medico, especial);
            } catch (const db::Abort&) {
                aceita = false;
            }
            if (aceita) {
                db::Query ins(m->database(), m->transaction());
                ins.setSql(QStringLiteral("INSERT INTO DEFPROF1 (A_MEDICOS, ESPECIALIDADE, ATIVO) VALUES (:MEDICO, :ESP, :ATIVO)"));
                ins.setParam(QStringLiteral("MEDICO"), medico);
                ins.setParam(QStringLiteral("ESP"), especial);
                ins.setParam(QStringLiteral("ATIVO"), regra::tx(m, "ATIVO").trimmed());
                ins.execSQL();
            }
        }
    }
    // Comes after both writes: if the specialty insert throws, this is not reached and the error
    // goes to the caller.
    unidade.store();
    // An open specialty list is closed and opened again after the unit is stored, so that it shows
    // the new line. A closed list is left closed.
    if (DadosProfissionais() && DadosProfissionais()->EspMed && DadosProfissionais()->EspMed->active()) {
        DadosProfissionais()->EspMed->close();
        DadosProfissionais()->EspMed->open();
    }
}

// Completes the main address from a postal code, trying the local base first and the internet
// service only when the base does not know it. The CEP field rule calls it, so a refusal here also
// refuses the typed code.
void ConfereCEP(db::DataSet* m, const QString& digitado)
{
    QString cep;
    // Only digits are kept, so "40.020-000" is searched as "40020000". Text without digits ends
    // the check with no message.
    for (const QChar c : digitado)
        if (c.isDigit()) cep += c;
    if (cep.isEmpty()) return;
    MedEndereco e;
    if (medBaseCEP(cep, e)) {
        // State and city are replaced only on a new record. On an existing one they stay as
        // stored, and just a blank district or street is filled.
        if (medNovo(m)) {
            regra::poe(m, "UF", e.uf.left(2));
            regra::poe(m, "CIDADE", e.cidade.left(20));
        }
        if (regra::tx(m, "BAIRRO").trimmed().isEmpty()) regra::poe(m, "BAIRRO", e.bairro.left(20));
        if (regra::tx(m, "ENDERECO").trimmed().isEmpty()) regra::poe(m, "ENDERECO", e.endereco.left(50));
        return;
    }
    // The public postal-code service, only when the installation names one.
    const QString servico = ValorInstalacao(QStringLiteral("cep"), QStringLiteral("servico")).trimmed();
    core::EnderecoCep daInternet;
    if (!servico.isEmpty()) {
        const net::HttpResponse r = net::Http::get(servico + QStringLiteral("/ws/") + cep + QStringLiteral("/json/?callback=meu_callback"), {}, 10000);
        // With an HTTP status the message shows that number; with zero, meaning no response
        // arrived, it shows the connection's error text.
        if (!r.ok()) regra::recusa(ui::MsgKind::Error, r.httpStatus ? QStringLiteral("HTTP %1").arg(r.httpStatus) : r.error);
        daInternet = core::LeRespostaCep(r.body);
    }
    // Covers both a service that does not know the code and an installation with no service, where
    // no answer was read into daInternet.
    if (!daInternet.achado)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("CEP Inexistente.\rNão foi encontrado cep na nossa base, nem na internet"));
    const QString uf = daInternet.uf.left(2);
    // An answer without a state is not used, and the address fields keep their values.
    if (uf.isEmpty()) return;
    // Unlike an answer from the local base, this one overwrites all four fields, even on an
    // existing record. Accents are removed as ConfereNome does for names.
    regra::poe(m, "UF", uf);
    regra::poe(m, "CIDADE", core::RetiraAcentos(daInternet.localidade.left(20)));
    regra::poe(m, "BAIRRO", core::RetiraAcentos(daInternet.bairro.left(20)));
    regra::poe(m, "ENDERECO", core::RetiraAcentos(daInternet.logradouro.left(40)));
}

// Returns the specialty's name when the professional may receive it, and an empty text for an
// empty code. An unknown, inactive or already listed specialty is refused by exception, which
// Grava catches to save the professional without it.
QString ConfereEspecialidade(int medico, const QString& digitado)
{
    const QString codigo = digitado.trimmed();
    if (codigo.isEmpty()) return {};
    // A one-character code is looked up zero-filled: "5" as "05".
    const QString procura = codigo.size() == 1 ? QLatin1Char('0') + codigo : codigo;
    MedLinha esp(QStringLiteral("SELECT CODESP, NOME, ATIVO FROM ESPECIALIDADE WHERE CODESP = :P0"), {procura});
    // The refusal does not return, so the name and status below are read only from a row that was
    // found.
    if (!esp.achou()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Especialidade não Cadatrada"));
    const QString nome = esp.tx("NOME");
    // Only an explicit N counts as inactive; a blank status is accepted.
    if (esp.tx("ATIVO").trimmed() == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Especialidade %1 não esta ativa").arg(nome));
    MedLinha ja(QStringLiteral("SELECT FIRST 1 INDICE FROM DEFPROF1 WHERE A_MEDICOS = :P0 AND ESPECIALIDADE = :P1"), {medico, codigo});
    if (ja.achou()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Especialidade %1 já definida para este profissional").arg(nome));
    return nome;
}

// Looks for records that still refer to the professional and returns the message to show, or an
// empty text when none of these tables has one. It deletes nothing itself; the caller acts on the
// answer.
QString ImpedeExclusao(const QVariant& medico)
{
    const struct {
        const char* sql;
        const char* mensagem;
    } guardas[] = {
        {"SELECT FIRST 1 A_MEDICOS FROM CPS2 WHERE A_MEDICOS = :P0", "Impossivel Excluir pois já Existem Itens de CPS para o Profissional"},
        {"SELECT FIRST 1 A_MEDICOS FROM INTER3 WHERE A_MEDICOS = :P0", "Impossivel Excluir! já Existe Itens de \r Internamento para o Profissional"},
        {"SELECT FIRST 1 MEDRESP FROM CPS1 WHERE MEDRESP = :P0", "Impossivel Excluir! já Existe Atendimento para o Profissional"},
        {"SELECT FIRST 1 A_MEDICOS FROM MARCACAO WHERE A_MEDICOS = :P0", "Impossivel Excluir! já Existe Marcações para o Profissional"},
    };
    // The first table with a row decides the message: a professional with both CPS items and
    // appointments gets the one about CPS items. The messages are read as UTF-8 because they hold
    // accented letters.
    for (const auto& g : guardas) {
        MedLinha l(QString::fromLatin1(g.sql), {medico});
        if (l.achou()) return QString::fromUtf8(g.mensagem);
    }
    return {};
}

}  // namespace regrasmedicos
