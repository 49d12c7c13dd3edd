/*
 * Hangs rules on the shared professional, user and company datasets, so that their events fill in
 * new rows, stamp edits, guard deletions and check document numbers. instala() does the wiring;
 * afterwards control enters through the dataset events. The CPF, CNPJ and CEP checks let an empty
 * value through and refuse a bad one with regra::recusa, and the code after each refusal counts on
 * that call not returning. Defaults come from the current company row and the logged-in user, so
 * those datasets should be open before a row is inserted.
 */
#include "core/Documentos.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCadastro.h"
#include "data/RegrasMedicos.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include "data/DadosEmpresa.h"
#include "data/DadosProfissionais.h"
#include "data/DadosUsuarios.h"
#include "data/Navegacao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace regrascadastro {

int usuarioLogado(TDados& d)
{
    // The tests run left to right and each one guards the next: the pointer, then the open state,
    // then the presence of a row, before CODIGO is read.
    return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty() ? DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("CODIGO"))->asInteger()
                                                                         : 0;
}

void confereCPF(db::Field& f)
{
    // Works on the trimmed text but strips no punctuation: "000.000.000-00" has 14 characters and
    // is refused by the length test, which is why its message asks for bare digits.
    const QString cpf = f.asString().trimmed();
    if (cpf.isEmpty()) return;
    if (cpf.size() != 11)
        regra::recusa(ui::MsgKind::Error, QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CPF Valido\rsem ., / ou - "));
    if (!core::ConfereDigitosCPF(cpf)) regra::recusa(ui::MsgKind::Error, QStringLiteral("Número de C.P.F. Invalido."));
}

void confereCEP(db::Field& f, const char* campoUF)
{
    // An empty CEP passes. Otherwise the UF is the one the row holds at this moment, and a row
    // without that column hands ValidaCEP an empty UF.
    const QString cep = f.asString().trimmed();
    if (cep.isEmpty()) return;
    db::Field* uf = f.dataSet()->findField(QLatin1String(campoUF));
    if (!core::ValidaCEP(cep, uf ? uf->asString().trimmed() : QString())) regra::recusa(ui::MsgKind::Error, QStringLiteral("C.E.P. não Existe"));
}

}  // namespace regrascadastro

// The data module is the QObject parent, so Qt destroys this object together with it. No rule is
// active until instala() runs.
TRegrasCadastro::TRegrasCadastro(TDados& dados) : QObject(&dados), d(dados) {}

int TRegrasCadastro::usuario() const { return regrascadastro::usuarioLogado(d); }

QString TRegrasCadastro::EnderecoPadraoUsuario() { return QStringLiteral("about:blank"); }

// The lambdas that capture this call back into the object, so it must live as long as the datasets
// can raise events.
void TRegrasCadastro::instala()
{
    db::DataSet* m = DadosProfissionais()->Medicos;
    m->afterInsert = [this](db::DataSet& ds) { MedicosAfterInsert(ds); };
    m->afterEdit = [this](db::DataSet& ds) { MedicosAfterEdit(ds); };
    m->beforeDelete = [this](db::DataSet& ds) { MedicosBeforeDelete(ds); };
    // The field rules, the save's steps (the key a new row shows is only a
    // forecast: the database draws the real one).
    regrasmedicos::instala(m);

    db::DataSet* v = DadosUsuarios()->Vendedor;
    v->afterInsert = [this](db::DataSet& ds) { VendedorAfterInsert(ds); };
    // The CODIGO that VendedorAfterInsert shows is only a forecast, so it is cleared before a new
    // user is saved. The state test matters: without it, saving an edit would wipe the key of an
    // existing user.
    v->beforePost = [](db::DataSet& ds) {
        if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("CODIGO"))->clear();
    };
    v->addField(QStringLiteral("A_CPF"))->onValidate = [](db::Field& f) { regrascadastro::confereCPF(f); };
    v->addField(QStringLiteral("CEP"))->onValidate = [](db::Field& f) { regrascadastro::confereCEP(f, "UF"); };

    db::DataSet* e = DadosEmpresa()->Empresas;
    // Same order as the CPF rule: empty passes, then length, then check digits.
    // "00.000.000/0000-00" has 18 characters and stops at the length test.
    e->addField(QStringLiteral("CNPJ"))->onValidate = [](db::Field& f) {
        const QString cnpj = f.asString().trimmed();
        if (cnpj.isEmpty()) return;
        if (cnpj.size() != 14)
            regra::recusa(ui::MsgKind::Error, QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CNPJ\rValido, sem ., / ou - "));
        if (!core::ValidaCNPJ(cnpj)) regra::recusa(ui::MsgKind::Error, QStringLiteral("Número de C.N.P.J. Invalido."));
    };
    e->addField(QStringLiteral("CEP"))->onValidate = [](db::Field& f) { regrascadastro::confereCEP(f, "UF"); };
}

void TRegrasCadastro::MedicosAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "A_MEDICOS", ProximoCodigo(QStringLiteral("GEN_MEDICOS")));
    regra::poe(&ds, "CIDADE", regra::txAberto(DadosEmpresa()->Empresas, "CIDADE"));
    regra::poe(&ds, "UF", regra::txAberto(DadosEmpresa()->Empresas, "UF"));
    regra::poe(&ds, "CODIGO", usuario());
    // CODIGO and A_CODIGO1 start with the same user. MedicosAfterEdit rewrites only A_CODIGO1, so
    // CODIGO still tells who created the row.
    regra::poe(&ds, "A_CODIGO1", usuario());
    regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
    const struct {
        const char* campo;
        const char* valor;
    } padroes[] = {{"ATIVO", "S"},       {"HONORARIO", "S"},    {"FILME", "N"},         {"PARTICULAR", "S"},
                   {"PARTICULAR1", "S"}, {"PAGEXCLUSIVO", "N"}, {"CADASTROCNES", "N"},
                   {"AIHCNSCPF", "C"}};
    for (const auto& p : padroes) regra::poe(&ds, p.campo, QString::fromLatin1(p.valor));
    // "0" in the card number is the registry's placeholder, not a card: the
    // card rule does not look at it.
    {
        db::Field* sus = ds.fieldByName(QStringLiteral("SUS"));
        // replace(nullptr) takes the card rule off the field and hands it back, so the next
        // assignment runs without it.
        auto regraCartao = sus->onValidate.replace(nullptr);
        sus->setValue(QStringLiteral("0"));
        // The rule has to go back on the field, or card numbers typed later would go unchecked.
        // The cast discards the empty handler that replace returns.
        static_cast<void>(sus->onValidate.replace(std::move(regraCartao)));
    }
    regra::poe(&ds, "GRUPO", 1);
    regra::poe(&ds, "IP", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO", Arquivos::VersaoSistema);
    // For another company type these three columns are not touched here and keep what the new row
    // gave them.
    if (regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4")) {
        regra::poe(&ds, "PODEVERAGENDAS", QStringLiteral("N"));
        regra::poe(&ds, "TRAVAPROC", QStringLiteral("N"));
        regra::poe(&ds, "FATURISTA", QStringLiteral("S"));
    }
}

// Stamps are set when editing starts, not when it is saved, so DATA2 holds the moment the row was
// opened for change. The creation stamps DATA1, IP and VERSAO are left alone.
void TRegrasCadastro::MedicosAfterEdit(db::DataSet& ds)
{
    regra::poe(&ds, "A_CODIGO1", usuario());
    regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
    regra::poe(&ds, "IP1", Arquivos::IPEstacao);
    regra::poe(&ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TRegrasCadastro::MedicosBeforeDelete(db::DataSet& ds)
{
    // Either the EXCLUIR right or being a master user is enough; the master test runs only when
    // the right is not "S".
    if (regra::txAberto(DadosUsuarios()->Acesso, "EXCLUIR") != QLatin1String("S") && !UsuarioMestre(usuario()))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Você não tem permissão para Excluir!"));
    // ImpedeExclusao answers with the reason against the deletion, shown as it is; an empty text
    // means that nothing stands in the way.
    const QString impede = regrasmedicos::ImpedeExclusao(ds.fieldByName(QStringLiteral("A_MEDICOS"))->value());
    if (!impede.isEmpty()) regra::recusa(ui::MsgKind::Error, impede);
}

void TRegrasCadastro::VendedorAfterInsert(db::DataSet& ds)
{
    regra::poe(&ds, "CODIGO", ProximoCodigo(QStringLiteral("GEN_USUARIO")));
    // A thousand days is about two years and nine months from the day of creation.
    regra::poe(&ds, "EXPIRA", QDate::currentDate().addDays(1000));
    regra::poe(&ds, "CIDADE", regra::txAberto(DadosEmpresa()->Empresas, "CIDADE"));
    regra::poe(&ds, "UF", regra::txAberto(DadosEmpresa()->Empresas, "UF"));
    regra::poe(&ds, "MAQUINAS", 1);
    regra::poe(&ds, "HTML", EnderecoPadraoUsuario());
    regra::poe(&ds, "HORAINICIO", QTime(0, 0));
    // QTime has no 24:00, so the span from 00:00 closes at 23:59.
    regra::poe(&ds, "HORAFIM", QTime(23, 59));
}
