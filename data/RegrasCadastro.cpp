#include "data/RegrasCadastro.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include "core/Navegacao.h"
#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

[[noreturn]] void cadRecusa(const QString& texto)
{
    ui::showMessage(ui::MsgKind::Error, texto);
    db::abort();
}

bool cadSoDigitos(const QString& t, int tamanho)
{
    if (t.size() != tamanho) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int cadDigito(const QString& t, int i) { return t.at(i).unicode() - '0'; }

void cadPoe(db::DataSet& ds, const char* campo, const QVariant& v) { ds.fieldByName(QLatin1String(campo))->setValue(v); }

QString cadTexto(db::Query* q, const char* campo)
{
    db::Field* f = q && q->active() ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->asString() : QString();
}

// True when the statement finds a row for the professional.
bool cadTemLinha(const char* tabela, const QVariant& medico)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM %1").arg(QLatin1String(tabela)),
                         QStringLiteral("WHERE A_MEDICOS = :A_MEDICOS")});
    q.setParam(QStringLiteral("A_MEDICOS"), medico);
    q.open();
    return !q.isEmpty();
}

}  // namespace

bool CadConfereDigitosCPF(const QString& cpf)
{
    if (!cadSoDigitos(cpf, 11)) return false;
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 9; ++i) {
        s1 += cadDigito(cpf, i) * (10 - i);
        s2 += cadDigito(cpf, i) * (11 - i);
    }
    const int c1 = s1 % 11 < 2 ? 0 : 11 - s1 % 11;
    s2 += c1 * 2;
    const int c2 = s2 % 11 < 2 ? 0 : 11 - s2 % 11;
    return cadDigito(cpf, 9) == c1 && cadDigito(cpf, 10) == c2;
}

bool CadValidaCNPJ(const QString& cnpj)
{
    if (!cadSoDigitos(cnpj, 14)) return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i) {
        s1 += cadDigito(cnpj, i) * w1[i];
        s2 += cadDigito(cnpj, i) * w2[i];
    }
    const int c1 = s1 % 11 < 2 ? 0 : 11 - s1 % 11;
    s2 += c1 * 2;
    const int c2 = s2 % 11 < 2 ? 0 : 11 - s2 % 11;
    return cadDigito(cnpj, 12) == c1 && cadDigito(cnpj, 13) == c2;
}

bool CadValidaCEP(const QString& cep, const QString& uf)
{
    if (cep.trimmed().isEmpty()) return true;
    bool ok = false;
    const qlonglong n = cep.trimmed().toLongLong(&ok);
    if (!ok || n <= 1000000) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("C.E.P. tem que ser maior que [01000-000]"));
        return false;
    }
    if (cep.mid(5, 3).remove(QLatin1Char(' ')).size() < 3) return false;
    const int p = cep.left(3).toInt(&ok);
    if (!ok) return false;
    static const struct {
        const char* uf;
        int de, ate;
    } faixas[] = {{"SP", 10, 199},  {"RJ", 200, 289}, {"ES", 290, 299}, {"MG", 300, 399}, {"BA", 400, 489},
                  {"SE", 490, 499}, {"PE", 500, 569}, {"AL", 570, 579}, {"PB", 580, 589}, {"RN", 590, 599},
                  {"CE", 600, 639}, {"PI", 640, 649}, {"MA", 650, 659}, {"PA", 660, 688}, {"AP", 689, 689},
                  {"AM", 690, 692}, {"AM", 694, 698}, {"RR", 693, 693}, {"AC", 699, 699}, {"DF", 700, 769},
                  {"GO", 700, 769}, {"TO", 770, 779}, {"MT", 780, 788}, {"RO", 789, 789}, {"MS", 790, 799},
                  {"PR", 800, 879}, {"SC", 880, 899}, {"RS", 900, 999}};
    for (const auto& f : faixas)
        if (uf == QLatin1String(f.uf) && p >= f.de && p <= f.ate) return true;
    return false;
}

namespace regrascadastro {

int usuarioLogado(TDados& d)
{
    return d.Vendedor && d.Vendedor->active() && !d.Vendedor->isEmpty() ? d.Vendedor->fieldByName(QStringLiteral("CODIGO"))->asInteger()
                                                                         : 0;
}

void confereCPF(db::Field& f)
{
    const QString cpf = f.asString().trimmed();
    if (cpf.isEmpty()) return;
    if (cpf.size() != 11)
        cadRecusa(QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CPF Valido\rsem ., / ou - "));
    if (!CadConfereDigitosCPF(cpf)) cadRecusa(QStringLiteral("Número de C.P.F. Invalido."));
}

void confereCEP(db::Field& f, const char* campoUF)
{
    const QString cep = f.asString().trimmed();
    if (cep.isEmpty()) return;
    db::Field* uf = f.dataSet()->findField(QLatin1String(campoUF));
    if (!CadValidaCEP(cep, uf ? uf->asString().trimmed() : QString())) cadRecusa(QStringLiteral("C.E.P. não Existe"));
}

}  // namespace regrascadastro

TRegrasCadastro::TRegrasCadastro(TDados& dados) : QObject(&dados), d(dados) {}

int TRegrasCadastro::usuario() const { return regrascadastro::usuarioLogado(d); }

QString TRegrasCadastro::EnderecoPadraoUsuario() { return QStringLiteral("about:blank"); }

void TRegrasCadastro::instala()
{
    db::DataSet* m = d.Medicos;
    m->afterInsert = [this](db::DataSet& ds) { MedicosAfterInsert(ds); };
    m->afterEdit = [this](db::DataSet& ds) { MedicosAfterEdit(ds); };
    m->beforeDelete = [this](db::DataSet& ds) { MedicosBeforeDelete(ds); };
    // The code a new row shows is a forecast; the database draws the real one.
    m->beforePost = [](db::DataSet& ds) {
        if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("A_MEDICOS"))->clear();
    };
    m->addField(QStringLiteral("A_CPF"))->onValidate = [](db::Field& f) { regrascadastro::confereCPF(f); };
    m->addField(QStringLiteral("CEP"))->onValidate = [](db::Field& f) { regrascadastro::confereCEP(f, "UF"); };
    m->addField(QStringLiteral("CEP1"))->onValidate = [](db::Field& f) { regrascadastro::confereCEP(f, "UF"); };
    m->addField(QStringLiteral("A_CREMEB"))->onValidate = [this](db::Field& f) { MedicosA_CREMEBValidate(f); };

    db::DataSet* v = d.Vendedor;
    v->afterInsert = [this](db::DataSet& ds) { VendedorAfterInsert(ds); };
    v->beforePost = [](db::DataSet& ds) {
        if (ds.state() == db::State::Insert) ds.fieldByName(QStringLiteral("CODIGO"))->clear();
    };
    v->addField(QStringLiteral("A_CPF"))->onValidate = [](db::Field& f) { regrascadastro::confereCPF(f); };
    v->addField(QStringLiteral("CEP"))->onValidate = [](db::Field& f) { regrascadastro::confereCEP(f, "UF"); };

    db::DataSet* e = d.Empresas;
    e->addField(QStringLiteral("CNPJ"))->onValidate = [](db::Field& f) {
        const QString cnpj = f.asString().trimmed();
        if (cnpj.isEmpty()) return;
        if (cnpj.size() != 14)
            cadRecusa(QStringLiteral("        A T E N Ç Ã O      Deve-se Digitar CNPJ\rValido, sem ., / ou - "));
        if (!CadValidaCNPJ(cnpj)) cadRecusa(QStringLiteral("Número de C.N.P.J. Invalido."));
    };
    e->addField(QStringLiteral("CEP"))->onValidate = [](db::Field& f) { regrascadastro::confereCEP(f, "UF"); };
}

void TRegrasCadastro::MedicosAfterInsert(db::DataSet& ds)
{
    cadPoe(ds, "A_MEDICOS", ProximoCodigo(QStringLiteral("GEN_MEDICOS")));
    cadPoe(ds, "CIDADE", cadTexto(d.Empresas, "CIDADE"));
    cadPoe(ds, "UF", cadTexto(d.Empresas, "UF"));
    cadPoe(ds, "CODIGO", usuario());
    cadPoe(ds, "A_CODIGO1", usuario());
    cadPoe(ds, "DATA1", QDateTime::currentDateTime());
    const struct {
        const char* campo;
        const char* valor;
    } padroes[] = {{"ATIVO", "S"},       {"HONORARIO", "S"},    {"FILME", "N"},         {"PARTICULAR", "S"},
                   {"PARTICULAR1", "S"}, {"PAGEXCLUSIVO", "N"}, {"CADASTROCNES", "N"}, {"SUS", "0"},
                   {"AIHCNSCPF", "C"}};
    for (const auto& p : padroes) cadPoe(ds, p.campo, QString::fromLatin1(p.valor));
    cadPoe(ds, "GRUPO", 1);
    cadPoe(ds, "IP", Arquivos::IPEstacao);
    cadPoe(ds, "VERSAO", Arquivos::VersaoSistema);
    if (cadTexto(d.Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4")) {
        cadPoe(ds, "PODEVERAGENDAS", QStringLiteral("N"));
        cadPoe(ds, "TRAVAPROC", QStringLiteral("N"));
        cadPoe(ds, "FATURISTA", QStringLiteral("S"));
    }
}

void TRegrasCadastro::MedicosAfterEdit(db::DataSet& ds)
{
    cadPoe(ds, "A_CODIGO1", usuario());
    cadPoe(ds, "DATA2", QDateTime::currentDateTime());
    cadPoe(ds, "IP1", Arquivos::IPEstacao);
    cadPoe(ds, "VERSAO1", Arquivos::VersaoSistema);
}

void TRegrasCadastro::MedicosBeforeDelete(db::DataSet& ds)
{
    if (cadTexto(d.Acesso, "EXCLUIR") != QLatin1String("S") && usuario() != 1)
        cadRecusa(QStringLiteral("Você não tem permissão para Excluir!"));
    const QVariant medico = ds.fieldByName(QStringLiteral("A_MEDICOS"))->value();
    if (cadTemLinha("CPS2", medico))
        cadRecusa(QStringLiteral("Impossivel Excluir pois já Existem CPS utilizando esse Profissional"));
    if (cadTemLinha("INTER3", medico))
        cadRecusa(QStringLiteral("Impossivel Excluir pois já Existem CPS de Internamento utilizando esse Profissional"));
}

void TRegrasCadastro::MedicosA_CREMEBValidate(db::Field& f)
{
    const QString numero = f.asString();
    if (numero.trimmed().isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT A_MEDICOS, A_NOME FROM MEDICOS"), QStringLiteral("WHERE A_CREMEB = :A_CREMEB")});
    q.setParam(QStringLiteral("A_CREMEB"), numero);
    q.open();
    if (q.isEmpty()) return;
    ui::showMessage(ui::MsgKind::Error, QStringLiteral("Atenção já Existe esse cremeb sendo utilizado por um Profissional\rProfissional: ") +
                                            q.fieldByName(QStringLiteral("A_MEDICOS"))->asString() + QLatin1Char('-') +
                                            q.fieldByName(QStringLiteral("A_NOME"))->asString());
}

void TRegrasCadastro::VendedorAfterInsert(db::DataSet& ds)
{
    cadPoe(ds, "CODIGO", ProximoCodigo(QStringLiteral("GEN_USUARIO")));
    cadPoe(ds, "EXPIRA", QDate::currentDate().addDays(1000));
    cadPoe(ds, "CIDADE", cadTexto(d.Empresas, "CIDADE"));
    cadPoe(ds, "UF", cadTexto(d.Empresas, "UF"));
    cadPoe(ds, "MAQUINAS", 1);
    cadPoe(ds, "HTML", EnderecoPadraoUsuario());
    cadPoe(ds, "HORAINICIO", QTime(0, 0));
    cadPoe(ds, "HORAFIM", QTime(23, 59));
}
