// Mat/med pricing for an insurer at a date and the item-code rules of the
// outpatient and inpatient mat/med lines.
#include "data/PrecoMatMed.h"

#include <QtCore/QDate>
#include <QtCore/QLatin1String>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "core/Arredonda.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/DadosMatMed.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/ComandoPreparado.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace {

// Set by the constructor, cleared by the destructor. PrecificacaoMatMed() dereferences it without
// a test, so a TPrecoMatMed has to exist before that function is called.
TPrecoMatMed* g_precoMatMed = nullptr;

// Values of the catalogue's A_CODAMB, compared after trimming. The category decides which
// percentage columns of the insurer may change the guide price, and pmNaoCobrar makes both line
// rules refuse the item.
const QLatin1String pmMedicamento("72140011");
const QLatin1String pmMaterial("72140046");
const QLatin1String pmMatEspecial("72000000");
const QLatin1String pmMedEspecial("72000002");
const QLatin1String pmOrtese("72000008");
const QLatin1String pmNaoCobrar("99999999");

// Blanks count as empty, so a percentage column holding just spaces switches nothing on.
bool pmVazio(db::Query* q, const char* nome) { return regra::tx(q, nome).trimmed().isEmpty(); }

// 1 + a percentage of the insurer's row.
double pmFator(db::Query* q, const char* nome) { return 1 + regra::num(q, nome) / 100; }

// A name the map does not hold gives an empty string, because QVariantMap::value returns an
// invalid QVariant for it.
QString pmTexto(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString(); }

QString pmNaoDeveSerCobrado(int codigo, const QString& observacao)
{
    return QStringLiteral("Produto:") + QString::number(codigo) + QStringLiteral("\rItem de Mat/Med. não deve ser cobrado para o Convênio!\r") +
           observacao;
}

QString pmComRestricao(int codigo, const QString& observacao)
{
    return QStringLiteral("Produto:") + QString::number(codigo) + QStringLiteral("\rItem de Mat/Med. com restrição para o Convênio!\r") +
           observacao;
}

// A price row of the price guide: maximum consumer price (PMC) and factory
// price (PF). A null PF has no value but does not count as 0.
struct PmLinhaPreco {
    // Tells a missing row from one with a null PF: without a row pf is null as well, and
    // pfNaoZero() answers true.
    bool existe = false;
    QVariant pf, pmc;
    bool pfTemValor() const { return !pf.isNull(); }
    // Null and zero part ways here. With PF null and PMC 12.50, pfNaoZero() is true and
    // pelaFabrica charges 12.50 without the factor; with PF 0 it is false and peloConsumidor
    // charges the PMC with the factor.
    bool pfNaoZero() const { return pf.isNull() || pf.toDouble() != 0; }
    double pmcValor() const { return pmc.toDouble(); }
};

}  // namespace

TPrecoMatMed& PrecificacaoMatMed() { return *g_precoMatMed; }

// The TDados is also the QObject parent. When this object is deleted with its parent, TDados's own
// members are already gone, so the destructor must not use `d`.
TPrecoMatMed::TPrecoMatMed(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("PrecoMatMed"));
    g_precoMatMed = this;
}

TPrecoMatMed::~TPrecoMatMed()
{
    // Tests the pointer first, so that destroying an older instance does not unhook a newer one
    // that has taken its place.
    if (g_precoMatMed == this) g_precoMatMed = nullptr;
}

void TPrecoMatMed::instala()
{
    // The captions the catalogue's grids show.
    const struct {
        const char* campo;
        const char* rotulo;
    } rotulos[] = {{"CODIGOMM", "Cod. Mat/Med"},  {"A_CODAMB", "Cod. AMB"},    {"A_NOME", "Nome do Mat/Med."},
                   {"A_RESUMO", "Nome Resumido"}, {"A_LABO", "Laboratório"}, {"APRESENTA", "Apresentação"},
                   {"MAXDIA", "Max. por Dia"},    {"A_ATIVO", "Ativo"}};
    // The captions are UTF-8 literals; read as Latin-1, the accents of "Laboratório" or
    // "Apresentação" would come out wrong.
    for (const auto& r : rotulos) DadosMatMed()->MatMed->addField(QLatin1String(r.campo))->displayLabel = QString::fromUtf8(r.rotulo);
    // Eight digits show grouped, 72140011 as 72.14.001-1, while the category comparisons of this
    // code expect the bare digits.
    DadosMatMed()->MatMed->addField(QStringLiteral("A_CODAMB"))->editMask = QStringLiteral("99.99.999-9;0;_");
    // Both handlers capture `this`, so the two fields must not be validated after this object is
    // gone. The substitution in CPS3CODIGOMMValidate relies on this hook: writing the field runs
    // the rule again.
    DadosConta()->CPS3->addField(QStringLiteral("CODIGOMM"))->onValidate = [this](db::Field& f) { CPS3CODIGOMMValidate(f); };
    DadosInternacao()->Inter32->addField(QStringLiteral("CODIGOMM"))->onValidate = [this](db::Field& f) { Inter32CODIGOMMValidate(f); };
}

// The command belongs to the procedure pricing, which keeps one for each SQL text. Running the
// same text again replaces its result, so what is needed later has to be copied out first.
ComandoPreparado& TPrecoMatMed::cmd(const QString& sql) { return PrecoProcedimento().cmd(sql); }

int TPrecoMatMed::usuario() const { return PrecoProcedimento().usuario(); }

// Positions Convenio by the CONVENIO of CPS1. The outpatient rule calls it before pricing; the
// inpatient rule does not, and prices against the row Convenio already stands on.
void TPrecoMatMed::localizaConvenio() { PrecoProcedimento().localizaConvenio(); }

void TPrecoMatMed::travaDataConvenio(int numeroAmb, int numeroEme) { PrecoProcedimento().travaDataConvenio(numeroAmb, numeroEme); }

int TPrecoMatMed::statusMarcacao() { return PrecoProcedimento().statusMarcacao(); }

// ---------------------------------------------------------------- price

double TPrecoMatMed::PrecoMatMed(int codigomm, const QDateTime& data, bool avisa)
{
    // The price comes from the first source that applies: stock cost for the public system, the
    // insurer's own price, then the price guides with a percentage of the insurer. The range
    // percentage of pmOrtese items comes on top of the last two. Side effects: MatMed moves to the
    // item and d.PrecoEspecial is rewritten.
    db::Query* cv = DadosConvenios()->Convenio;
    const QDate dia = data.date();
    // A special price belongs to the item priced now, not to the next one.
    d.PrecoEspecial = false;
    if (d.CustoMatMedSUS.isEmpty()) {
        // Kept in TDados after the first read. An empty setting becomes "N", so it too counts as
        // read and is not looked up for every item.
        d.CustoMatMedSUS = LeParametro(QStringLiteral("CustoMatMedSUS"));
        if (d.CustoMatMedSUS.isEmpty()) d.CustoMatMedSUS = QStringLiteral("N");
    }
    // The public system is charged the cost of the latest stock entry.
    if (d.CustoMatMedSUS == QLatin1String("S") && regra::inteiro(cv, "FROMCONVENIO") == 10) {
        // The stock database has its own connection and transaction, hence a separate query
        // instead of a shared command. This branch returns at once: the insurer's block, own price
        // and range percentage are not consulted.
        TSGBD* s = SGBD();
        if (!s || !s->Almoxa) throw db::Error(QStringLiteral("Banco de dados do almoxarifado não configurado"));
        db::Query q(s->Almoxa, s->TransAlmoxa);
        // Takes the newest entry by date that has a unit cost; entries at 0 are skipped, not
        // priced at 0.
        q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 E2.UNITARIO FROM ENTRA2 E2 JOIN ENTRA1 E1 ON E1.NUMERO = E2.ENTRADA"),
                             QStringLiteral("WHERE E2.NUMERO = :CODIGOMM AND E2.UNITARIO <> 0"),
                             QStringLiteral("ORDER BY E1.DATA DESC")});
        q.setParam(QStringLiteral("CODIGOMM"), codigomm);
        q.open();
        // An item with no usable entry costs 0.01 instead of 0, because both line rules refuse a
        // price of 0.
        return q.isEmpty() ? 0.01 : core::Arredonda(q.field(0)->asFloat());
    }

    // With no percentage chosen below, the factor stays 1 and the guide price is charged as it
    // stands. A price left at 0 tells the caller that none applies.
    double fator = 1;
    double preco = 0;
    // The category and the restriction columns are read from MatMed's current row, so it has to
    // stand on this item first; the reload is skipped when it already does.
    if (!DadosMatMed()->MatMed->active() || regra::inteiro(DadosMatMed()->MatMed, "CODIGOMM") != codigomm) d.MudaMatMed(codigomm);
    db::Query* mm = DadosMatMed()->MatMed;
    const QString categoria = regra::tx(mm, "A_CODAMB").trimmed();
    const bool medicamento = categoria == pmMedicamento || categoria == pmMedEspecial;
    // Section name of the insurer's own settings: insurer 12 reads them under "CONVENIO12".
    const QString sistema = QStringLiteral("CONVENIO") + regra::tx(cv, "CONVENIO");
    const bool faixaOrtProt = categoria == pmOrtese && LeParametroSistema(sistema, QStringLiteral("FaixaOrtProt")) == QLatin1String("S");
    const int convenio = regra::inteiro(cv, "CONVENIO");

    // The newest row dated on or before the day wins; an undated row sorts last, so it serves when
    // no dated one fits. A row without a VALOR above 0 is passed over together with its BLOQUEADO.
    ComandoPreparado& proprio = cmd(QStringLiteral(
        "SELECT FIRST 1 VALOR, BLOQUEADO, ACRESCDESCON, FATOR FROM MATMEDCONV WHERE CODIGOMM = :COD AND CONVENIO = :CONV "
        "AND VALOR > 0 AND (DATA IS NULL OR DATA <= :DIA) ORDER BY DATA DESC NULLS LAST"));
    if (proprio.abre({{"COD", codigomm}, {"CONV", convenio}, {"DIA", dia}})) {
        if (proprio.texto(QStringLiteral("BLOQUEADO")) == QLatin1String("S")) {
            if (!avisa) return 0;
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Material bloqueado para cobrança para esse convênio"));
        }
        const double valor = proprio.numero(QStringLiteral("VALOR"));
        const QVariant acrescimo = proprio.valor(QStringLiteral("ACRESCDESCON"));
        // A filled percentage wins over the divisor, even at 0. VALOR 80 with ACRESCDESCON 10
        // gives 88; with ACRESCDESCON null and FATOR 4 it gives 20.
        if (!acrescimo.isNull()) {
            preco = core::Arredonda(valor * (1 + acrescimo.toDouble() / 100));
        } else {
            // An empty (or zero) divisor divides by one.
            const double divisor = proprio.numero(QStringLiteral("FATOR"));
            preco = core::Arredonda(valor / (divisor == 0 ? 1 : divisor));
        }
        d.PrecoEspecial = true;
    } else {
        const bool pagaGenerico = regra::tx(cv, "PAGTGENERICO") == QLatin1String("S");
        if (!pmVazio(cv, "SIMPRO") && regra::tx(cv, "SIMPROX") == QLatin1String("S")) {
            const QString versao = regra::tx(cv, "VERSAO_SCHEMA").trimmed();
            // For group 24 under these two schema versions, pmMatEspecial goes without the SIMPRO
            // percentage; pmMaterial still gets it.
            const bool semSimproEspecial = (versao == QLatin1String("3.00.01") || versao == QLatin1String("3.02.00")) &&
                                           regra::inteiro(cv, "FROMCONVENIO") == 24;
            if (categoria == pmMaterial || (categoria == pmMatEspecial && !semSimproEspecial)) fator = pmFator(cv, "SIMPRO");
        }
        // When the insurer works with price ranges, the percentage comes from the range at the
        // end; taking ORTPROT here too would charge both.
        if (categoria == pmOrtese && !faixaOrtProt && !pmVazio(cv, "ORTPROT")) fator = pmFator(cv, "ORTPROT");
        // This column picks the factor. The price branches further down test the restriction
        // column that goes with the table they read.
        const QString restrito = regra::tx(mm, pagaGenerico ? "USORESTRITO1" : "USORESTRITO");
        if (medicamento) {
            // The first filled rule wins, from PAG_SOMENTE_PF down to BRASINDICE. Percentages may
            // be negative: -15 gives a factor of 0.85.
            if (regra::num(cv, "PAG_SOMENTE_PF") > 0)
                fator = pmFator(cv, "PAG_SOMENTE_PF");
            else if (!pmVazio(cv, "SOMENTEPF") && regra::tx(mm, "SOMENTEPF") == QLatin1String("S"))
                fator = pmFator(cv, "SOMENTEPF");
            else if (!pmVazio(cv, "INDICEPF") && restrito == QLatin1String("S"))
                fator = pmFator(cv, "INDICEPF");
            else if (!regra::nulo(cv, "BRASINDICE"))
                fator = pmFator(cv, "BRASINDICE");
        }

        // Newest price row on or before the day. The cast drops the time of day, so a row entered
        // during that same day counts. The table name is part of the SQL text, which gives each
        // table its own prepared command.
        const auto ultima = [&](const char* tabela) {
            ComandoPreparado& c = cmd(QStringLiteral("SELECT FIRST 1 PRECO, PRECOPFB FROM %1 WHERE CODIGOMM = :COD AND "
                                                     "CAST(DATA AS DATE) <= :DIA ORDER BY DATA DESC")
                                          .arg(QLatin1String(tabela)));
            PmLinhaPreco l;
            l.existe = c.abre({{"COD", codigomm}, {"DIA", dia}});
            if (l.existe) {
                l.pf = c.valor(QStringLiteral("PRECOPFB"));
                l.pmc = c.valor(QStringLiteral("PRECO"));
            }
            return l;
        };
        const bool indicePF = !pmVazio(cv, "INDICEPF");
        // Restricted-use medicine at factory price: PF with the factor, else PMC as it stands.
        const auto pelaFabrica = [&](const PmLinhaPreco& l) {
            // With PF 10, PMC 14 and a factor of 0.9 this gives 9; with PF null it gives 14,
            // untouched by the factor.
            return l.pfTemValor() ? core::Arredonda(l.pf.toDouble() * fator) : core::Arredonda(l.pmcValor());
        };
        const auto peloConsumidor = [&](const PmLinhaPreco& l) {
            return l.pmcValor() != 0 ? core::Arredonda(l.pmcValor() * fator) : 0.0;
        };
        if (pagaGenerico) {
            // The generic table has precedence. MATMEDP is read just when the item has no row
            // there, not when its row lacks a price.
            const PmLinhaPreco g = ultima("MATMEDPG");
            if (g.existe) {
                // The insurer may keep discounts off generics: 0.85 goes back to 1, while a
                // surcharge such as 1.10 stays. The price lambdas hold `fator` by reference, so
                // they see the change.
                if (fator < 1 && LeParametroSistema(sistema, QStringLiteral("DeflatorBrasindiceGenerico")) == QLatin1String("N")) fator = 1;
                if (medicamento && indicePF && regra::tx(mm, "USORESTRITO1") == QLatin1String("S") && g.pfNaoZero())
                    preco = pelaFabrica(g);
                else
                    preco = peloConsumidor(g);
            } else {
                const PmLinhaPreco b = ultima("MATMEDP");
                if (medicamento && indicePF && regra::tx(mm, "USORESTRITO") == QLatin1String("S") && b.pfNaoZero())
                    preco = pelaFabrica(b);
                else if (b.existe)
                    preco = peloConsumidor(b);
            }
        } else {
            const PmLinhaPreco b = ultima("MATMEDP");
            if (b.existe) {
                // Stricter than pfNaoZero(): the PF must be both present and different from 0,
                // since it is multiplied directly below.
                const bool pfComValor = b.pfNaoZero() && b.pfTemValor();
                // The order matters. Restricted medicines come first and may fall back to the PMC.
                // The two PF tests after it do not ask for a medicine, so an item of another
                // category is charged its PF times its own factor.
                if (medicamento && indicePF && regra::tx(mm, "USORESTRITO") == QLatin1String("S") && b.pfNaoZero())
                    preco = pelaFabrica(b);
                else if (!regra::nulo(cv, "PAG_SOMENTE_PF") && pfComValor)
                    preco = core::Arredonda(b.pf.toDouble() * fator);
                else if (pfComValor && !pmVazio(cv, "SOMENTEPF") && regra::tx(mm, "SOMENTEPF") == QLatin1String("S"))
                    preco = core::Arredonda(b.pf.toDouble() * fator);
                else
                    preco = peloConsumidor(b);
            }
        }
    }

    if (faixaOrtProt) {
        // Works on whichever price was found, the insurer's own included. Both limits of the range
        // count, and of several ranges in force the one ending last wins: a price of 200 with 15
        // percent gives 230.
        ComandoPreparado& faixa = cmd(QStringLiteral(
            "SELECT FIRST 1 PERCENTUAL FROM CONVMATMEDFAIXA WHERE CONVENIO = :CONV AND INICIO <= :DIA AND FIM >= :DIA "
            "AND VALOR1 <= :PRECO AND VALOR2 >= :PRECO AND TIPOMATMED = :TIPO ORDER BY FIM DESC"));
        if (faixa.abre({{"CONV", QString::number(convenio)}, {"DIA", dia}, {"PRECO", preco}, {"TIPO", categoria}}))
            preco = core::Arredonda(preco * (1 + faixa.numero(QStringLiteral("PERCENTUAL")) / 100));
    }
    return preco;
}

QString TPrecoMatMed::SituacaoMatMedConvenio(int codigomm)
{
    // The letters change meaning on the way out: BLOQUEADO "X" returns "N" and "S" returns "B",
    // while any other value, or no row at all, returns "S", charged. Unlike PrecoMatMed, it looks
    // at neither date nor VALOR.
    ComandoPreparado& c = cmd(QStringLiteral("SELECT FIRST 1 BLOQUEADO FROM MATMEDCONV WHERE CODIGOMM = :COD AND CONVENIO = :CONV"));
    if (!c.abre({{"COD", codigomm}, {"CONV", regra::inteiro(DadosConvenios()->Convenio, "CONVENIO")}})) return QStringLiteral("S");
    const QString bloqueado = c.texto(QStringLiteral("BLOQUEADO"));
    if (bloqueado == QLatin1String("X")) return QStringLiteral("N");
    if (bloqueado == QLatin1String("S")) return QStringLiteral("B");
    return QStringLiteral("S");
}

std::optional<QString> TPrecoMatMed::PrecoBrasindiceData(int codigomm, const QDateTime& data)
{
    // No row and a row without an edition are different answers, nullopt and an empty string; both
    // line rules turn them into the same empty BRASINDICE.
    ComandoPreparado& c = cmd(QStringLiteral(
        "SELECT FIRST 1 CODIGOMM, BRASINDICE FROM MATMEDP WHERE CODIGOMM = :COD AND CAST(DATA AS DATE) <= :DIA ORDER BY DATA DESC"));
    if (!c.abre({{"COD", codigomm}, {"DIA", data.date()}})) return std::nullopt;
    return c.texto(QStringLiteral("BRASINDICE"));
}

// ---------------------------------------------------------------- outpatient line

void TPrecoMatMed::CPS3CODIGOMMValidate(db::Field& campo)
{
    // Refusals come first, then the insurer's restriction letter, the price and a possible swap
    // for an equivalent item. The line itself is filled at the end.
    db::DataSet* it = DadosConta()->CPS3;
    db::Query* cab = DadosAtendimento()->CPS1;
    if (regra::num(cab, "FATURA") != 0)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Conta já enviada!\rContacte com o Faturamento"));
    if (campo.isNull() || campo.asString().trimmed().isEmpty())
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Favor Selecionar um Item de material/medicamento"));
    const int codigo = campo.asInteger();
    ComandoPreparado& item = cmd(QStringLiteral("SELECT CODIGOMM, A_NOME, A_CODAMB, A_ATIVO, UN FROM MATMED WHERE CODIGOMM = :COD"));
    if (!item.abre({{"COD", codigo}})) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não Cadastrado!"));
    // Copied out of the shared command, so the row stays readable whatever runs that SQL text
    // afterwards.
    const QVariantMap cadastro = item.linha();
    const QString nome = pmTexto(cadastro, "A_NOME");
    if (pmTexto(cadastro, "A_CODAMB").trimmed() == pmNaoCobrar)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não deve ser cobrado.\rO Cadastro de Mat/Med em configuração de "
                                                           "Faturamento\resta definido como \"Não Cobrar-Cod. 99999999\"\r") +
                                                nome);
    if (pmTexto(cadastro, "A_ATIVO") == QLatin1String("N"))
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. está desativado."));

    // What the line gets is written only once every check has passed.
    QString cobrar = regra::tx(it, "COBRAR");
    const int convenioAtendimento = regra::inteiro(cab, "CONVENIO");
    const int tipo = regra::inteiro(cab, "CODIGOPLA");
    // Kind 1 reads the AMBUL letter and kind 2 the EMERG letter; other kinds of attendance have no
    // restriction check here.
    if (tipo == 1 || tipo == 2) {
        ComandoPreparado& rest = cmd(QStringLiteral(
            "SELECT FIRST 1 AMBUL, EMERG, OBSERVACAO FROM MATMEDCONVREST WHERE CODIGOMM = :COD AND CONVENIO = :CONV"));
        if (rest.abre({{"COD", codigo}, {"CONV", convenioAtendimento}})) {
            const QString letra = rest.texto(tipo == 1 ? QStringLiteral("AMBUL") : QStringLiteral("EMERG")).trimmed();
            const QString obs = rest.texto(QStringLiteral("OBSERVACAO"));
            // "N" refuses the item, "M" warns and leaves the charging alone, "X" and "S" let it in
            // with COBRAR "N" and "B". The "M" warning is silent during a recalculation.
            if (letra == QLatin1String("N")) {
                regra::recusa(ui::MsgKind::Warning, pmNaoDeveSerCobrado(codigo, obs));
            } else if (letra == QLatin1String("M")) {
                if (!d.Recalculo) ui::warning(pmComRestricao(codigo, obs));
            } else if (letra == QLatin1String("X")) {
                ui::warning(pmNaoDeveSerCobrado(codigo, obs));
                cobrar = QStringLiteral("N");
            } else if (letra == QLatin1String("S")) {
                ui::warning(pmNaoDeveSerCobrado(codigo, obs));
                cobrar = QStringLiteral("B");
            }
        }
    }
    localizaConvenio();
    db::Query* cv = DadosConvenios()->Convenio;
    const int grupo = regra::inteiro(cv, "FROMCONVENIO");
    ComandoPreparado& doConvenio = cmd(QStringLiteral(
        "SELECT FIRST 1 ACRESCDESCON, GENERICO, GENER_ETICO FROM MATMEDCONV WHERE CODIGOMM = :COD AND CONVENIO = :CONV"));
    const bool temLinhaConvenio = doConvenio.abre({{"COD", codigo}, {"CONV", regra::inteiro(cv, "CONVENIO")}});
    const QVariantMap linhaConvenio = doConvenio.linha();
    // With this setting on, groups 1 and 3 accept just items that have a row of their own in
    // MATMEDCONV.
    if (LeParametro(QStringLiteral("ChecaMatMedUnimed")) == QLatin1String("S") && (grupo == 1 || grupo == 3) && !temLinhaConvenio) {
        d.MudaMatMed(codigo);
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Favor solicitar ao setor almoxarifa/farmácia que informe o produto: \r") +
                                              QString::number(codigo) + QStringLiteral(" : ") + nome +
                                              QStringLiteral("\rNo cadastro de Convênios >> Aba Cobranças Especiais >> MatMed."));
    }
    d.MudaMatMed(codigo);
    double preco = PrecoMatMed(codigo, regra::data(it, "DATA"));
    if (grupo == 3 && temLinhaConvenio && pmTexto(linhaConvenio, "GENERICO") != QLatin1String("S")) {
        const QVariant substituto = linhaConvenio.value(QStringLiteral("GENER_ETICO"));
        if (substituto.isNull() || substituto.toString().trimmed().isEmpty()) {
            preco += preco * linhaConvenio.value(QStringLiteral("ACRESCDESCON")).toDouble() / 100;
        } else if (substituto.toInt() != codigo && !m_substituindo) {
            // The insurer charges an equivalent item: the line takes the
            // substitute, validated and priced like any code typed in.
            m_substituindo = true;
            try {
                campo.setValue(substituto.toInt());
            } catch (...) {
                // The nested rule may refuse the substitute by throwing. Without this reset, later
                // items would no longer be swapped.
                m_substituindo = false;
                throw;
            }
            m_substituindo = false;
            // The nested validation has already filled the line; going on would overwrite it with
            // the name and price of the typed item.
            return;
        }
    }
    if (preco == 0)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Produto:") + QString::number(codigo) +
                                                QStringLiteral("\rItem de Mat/Med. sem Preço!\r") + nome);

    const QVariant unidade = cadastro.value(QStringLiteral("UN"));
    // An item without a unit leaves the line's current one in place.
    if (!unidade.isNull()) regra::poe(it, "UNIDADENEGOCIO", unidade);
    regra::poe(it, "A_NOME", nome);
    regra::poe(it, "UNITARIO", preco);
    regra::poe(it, "BRASINDICE", PrecoBrasindiceData(codigo, regra::data(it, "DATA")).value_or(QString()));
    // Has to come before the total, which would otherwise be 0 on a new line.
    if (regra::inteiro(it, "QUANTIDADE") == 0) regra::poe(it, "QUANTIDADE", 1);
    regra::poe(it, "TOTAL", core::Arredonda(regra::inteiro(it, "QUANTIDADE") * preco));
    // "N" or "B", from the restriction letter or already on the line, stands; otherwise the
    // insurer's status of the item decides.
    if (cobrar != QLatin1String("B") && cobrar != QLatin1String("N")) cobrar = SituacaoMatMedConvenio(codigo);
    if (LeParametro(QStringLiteral("CobrarSomentePacote")) == QLatin1String("S") && regra::tx(cv, "PACOTEEMG") == QLatin1String("S"))
        cobrar = QStringLiteral("N");
    // Written last, so the package setting above overrides the restriction and the status alike.
    regra::poe(it, "COBRAR", cobrar);
}

// ---------------------------------------------------------------- inpatient line

void TPrecoMatMed::Inter32CODIGOMMValidate(db::Field& campo)
{
    // Unlike the outpatient rule, it decides COBRAR after filling the line, from the restrictions
    // of the part's insurer, and leaves it untouched when there are none.
    db::DataSet* it = DadosInternacao()->Inter32;
    db::Query* parte = DadosInternacao()->Inter2;
    const int codigo = campo.asInteger();
    ComandoPreparado& item = cmd(QStringLiteral("SELECT CODIGOMM, A_NOME, A_CODAMB FROM MATMED WHERE CODIGOMM = :COD"));
    if (!item.abre({{"COD", codigo}})) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não Cadastrado!"));
    const QVariantMap cadastro = item.linha();
    if (pmTexto(cadastro, "A_CODAMB").trimmed() == pmNaoCobrar)
        regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. não deve ser cobrando!"));
    d.MudaMatMed(codigo);
    const double preco = PrecoMatMed(codigo, regra::data(it, "A_DATA"));
    if (preco == 0) regra::recusa(ui::MsgKind::Warning, QStringLiteral("Item de Mat/Med. sem Preço!"));

    const QVariantMap daParte{{"INT", regra::num(parte, "CODIGOINT")}, {"TRAT", regra::inteiro(parte, "TRATAMENTO")}, {"COD", codigo}};
    ComandoPreparado& repetido = cmd(QStringLiteral(
        "SELECT FIRST 1 INTER3NO FROM INTER32 WHERE CODIGOINT = :INT AND TRATAMENTO = :TRAT AND CODIGOMM = :COD"));
    // Asked for a new line only, so editing an existing line does not find itself. The tests run
    // left to right: no query outside an insert, and no question unless the item is on the part.
    if (it->state() == db::State::Insert && repetido.abre(daParte) &&
        ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("O item já Existe na Conta. Lançar Novamente?"), ui::Buttons::YesNo) ==
            ui::Answer::No) {
        w_TemItem = codigo;
        // Counts the lines up to the first one holding the item. With line numbers 3, 7 and 9 and
        // the item on 7, the position is 2.
        ComandoPreparado& posicao = cmd(QStringLiteral(
            "SELECT COUNT(*) AS POSICAO FROM INTER32 WHERE CODIGOINT = :INT AND TRATAMENTO = :TRAT AND INTER3NO <= "
            "(SELECT MIN(INTER3NO) FROM INTER32 WHERE CODIGOINT = :INT AND TRATAMENTO = :TRAT AND CODIGOMM = :COD)"));
        posicao.abre(daParte);
        PosicaoItemExistente = posicao.valor(QStringLiteral("POSICAO")).toInt();
        // The code and position are stored before this point because cancelling discards the new
        // line; the abort then ends the validation, so nothing below writes to it.
        it->cancel();
        db::abort();
    }

    const double valor = core::Arredonda(preco);
    regra::poe(it, "VALOR", valor);
    regra::poe(it, "BRASINDICE", PrecoBrasindiceData(codigo, regra::data(it, "A_DATA")).value_or(QString()));
    if (regra::inteiro(it, "QUANTIDADE") == 0) regra::poe(it, "QUANTIDADE", 1);
    regra::poe(it, "TOTAL", valor * regra::inteiro(it, "QUANTIDADE"));
    regra::poe(it, "A_CODAMB", cadastro.value(QStringLiteral("A_CODAMB")));
    regra::poe(it, "A_NOME", cadastro.value(QStringLiteral("A_NOME")));

    // The insurer's restriction of the place of care: the first column that
    // holds a known letter decides.
    ComandoPreparado& rest = cmd(QStringLiteral(
        "SELECT FIRST 1 INTER, CCIRURG, APART, ENFER, UTI, OBSERVACAO FROM MATMEDCONVREST WHERE CODIGOMM = :COD AND CONVENIO = :CONV"));
    if (!rest.abre({{"COD", codigo}, {"CONV", regra::inteiro(parte, "CONVENIO")}})) return;
    const QString fatura = regra::tx(parte, "FATURA").trimmed();
    const QString guia = regra::tx(parte, "TIPOGUIA").trimmed();
    // INTER is looked at first for every part, the others by its FATURA and TIPOGUIA: "5" and "3"
    // give the order INTER, CCIRURG, UTI.
    QStringList colunas{QStringLiteral("INTER")};
    if (fatura == QLatin1String("5")) colunas << QStringLiteral("CCIRURG");
    if (guia == QLatin1String("2")) colunas << QStringLiteral("APART");
    if (guia == QLatin1String("1")) colunas << QStringLiteral("ENFER");
    if (guia == QLatin1String("3")) colunas << QStringLiteral("UTI");
    const QString obs = rest.texto(QStringLiteral("OBSERVACAO"));
    for (const QString& coluna : colunas) {
        const QString letra = rest.texto(coluna).trimmed();
        if (letra == QLatin1String("N")) {
            ui::warning(pmNaoDeveSerCobrado(codigo, obs));
            regra::poe(it, "COBRAR", QStringLiteral("N"));
        } else if (letra == QLatin1String("M")) {
            // Warns without touching COBRAR, yet still counts as the deciding letter, so later
            // columns are not read.
            ui::warning(pmComRestricao(codigo, obs));
        } else if (letra == QLatin1String("X")) {
            ui::warning(pmComRestricao(codigo, obs));
            regra::poe(it, "COBRAR",
                       LeParametro(QStringLiteral("MatmedPacoteComoCobrarN")) == QLatin1String("S") ? QStringLiteral("N") : QStringLiteral("B"));
        } else if (letra == QLatin1String("S")) {
            regra::poe(it, "COBRAR", QStringLiteral("N"));
            ui::warning(pmNaoDeveSerCobrado(codigo, obs));
        } else {
            // A blank or unknown letter leaves the decision to the next column; when none decides,
            // COBRAR stays as it was.
            continue;
        }
        return;
    }
}
