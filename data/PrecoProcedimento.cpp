// Procedure-code routines, urgency/film/CBHPM values and the code rule of
// the outpatient account item: validation, completion and value.
#include "data/CamposRegra.h"
#include "data/PrecoProcedimento.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <cmath>

#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosTabelas.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "core/Precificacao.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/ComandoPreparado.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace Arquivos {
// Fee lines owed by the procedure last priced: a flag for each line and, further down, its value.
// There is one set for the whole program, so it has to be used or cleared before another item
// raises its own.
short LancaAuxiliar1 = 0;
short LancaAuxiliar2 = 0;
short LancaAuxiliar3 = 0;
short LancaInstrumentador = 0;
double ValorAuxiliar1 = 0;
double ValorAuxiliar2 = 0;
double ValorAuxiliar3 = 0;
double ValorInstrumentador = 0;
// 0 means that no anaesthetist line is owed.
short PorteAnestesista = 0;
// Filled by the outpatient pricing for attendances of kind 7; a value above 0 is enough to make
// the pending lines the item's own.
double ValorLinhaComplementar = 0;
// Code of the procedure that raised the pending lines.
QString CodigoProcedimentoOrigem;

void LimpaLinhasPendentes()
{
    // Resets the whole set together. A new pending value has to be added here, or it would carry
    // over to the next procedure.
    LancaAuxiliar1 = LancaAuxiliar2 = LancaAuxiliar3 = LancaInstrumentador = 0;
    ValorAuxiliar1 = ValorAuxiliar2 = ValorAuxiliar3 = ValorInstrumentador = 0;
    PorteAnestesista = 0;
    ValorLinhaComplementar = 0;
    CodigoProcedimentoOrigem.clear();
}
}  // namespace Arquivos

namespace {

// Points to the instance last constructed; PrecoProcedimento() dereferences it without a test.
TPrecoProcedimento* g_precoProcedimento = nullptr;

// A missing or null column reads as an empty text, or as 0 in ppN, so an empty service row can be
// asked without a test.
QString ppS(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toString(); }
double ppN(const QVariantMap& m, const char* nome) { return m.value(QLatin1String(nome)).toDouble(); }

// Shared by the normal and the fallback search. The pricing reads the row by these names, so a
// column it starts to use must be added here and in the separate list of the mixed-table select.
const char* const ppColunasServico =
    "CODIGOSERV, A_TIPO, TABELA, A_CODAMB, SUBSTRING(A_NOME FROM 1 FOR 40) AS A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, "
    "A_VEZES, A_FILME, CH, CO, SP, INCIDENCIA, A_AUXILIO, A_PORTE, DHE, AUTORIZACAO, CHB, ATIVO, ANEST, OBSERVACAO, "
    "GRAUPARTICIPACAO, GRUPOSUS, TIPOPROC, MATCOLETA, MSGMATERIAL, CODESP";

bool ppCodigoConsulta(const QString& c)
{
    // Codes the main path may price by the insurer's CONSULTA and CONSULTA1. The older formulas
    // test a shorter set of their own, without 10101012.
    return c == QLatin1String("00010014") || c == QLatin1String("01010014") || c == QLatin1String("00010022") ||
           c == QLatin1String("10101012");
}

// The code rule's trace on the main window (shown only while tracing is on).
void ppRastro(const char* passo)
{
    if (Sessao().RastroCodigo) Sessao().RastroCodigo(QString::fromUtf8(passo));
}

bool ppCodigoAuxiliar(const QString& c)
{
    // For these codes the pricing leaves PorteAnestesista as it is.
    return c == QLatin1String("17120012") || c == QLatin1String("17120020") || c == QLatin1String("17120030") ||
           c == QLatin1String("17120039");
}

}  // namespace

TPrecoProcedimento& PrecoProcedimento() { return *g_precoProcedimento; }

// Facts about the item under validation, alive for one run of the code rule. The rule fills most
// of them; precificaItem adds the urgency, the route and whether a special price exists, which
// ajustesFinais then reads.
struct TPrecoProcedimento::Estado {
    QString codigo;
    int tipoPla = 0;
    bool inserindo = false;
    // "H" is priced by units with urgency and film; any other value is priced as a rate, without
    // either.
    QString tipoTabela = QStringLiteral("H");
    // The professional's own table is in use; this switches off the insurer's fixed CONSULTA
    // price.
    bool precoTabelaProf = false;
    // Set by a mixed-table insurer's service, so it is priced by CBHPM even when the insurer has
    // no TABCBHPM.
    bool precoCbhpm = false;
    bool mista = false;
    QString moedaAmb, moedaEme;
    // Stays 0 until the item is priced; ajustesFinais reads 0 as a factor of 1.
    double urgencia = 0;
    // Share of the price due for the access route, as a fraction: 1 is the full price.
    double via = 1;
    bool temPrecoEspecial = false;
    bool saudePublica = false;   // insurer named "SUS" or of group 10
    int grupo = 0;
};

TPrecoProcedimento::TPrecoProcedimento(TDados& dados) : QObject(&dados), d(dados)
{
    setObjectName(QStringLiteral("PrecoProcedimento"));
    g_precoProcedimento = this;
}

TPrecoProcedimento::~TPrecoProcedimento()
{
    // Clears the pointer just if it still names this object, so that a newer instance stays
    // reachable.
    if (g_precoProcedimento == this) g_precoProcedimento = nullptr;
}

ComandoPreparado& TPrecoProcedimento::cmd(const QString& sql)
{
    // Looking up a new SQL text creates an empty slot, filled on the spot. Values must therefore
    // travel as parameters: a text that differs for each item would add a command each time. The
    // object sits behind its own pointer, so references handed out survive growth of the map.
    auto& c = m_comandos[sql];
    if (!c) c = std::make_unique<ComandoPreparado>(sql);
    return *c;
}

int TPrecoProcedimento::preparacoes() const
{
    // Read against execucoes(), this shows how far prepared statements are being reused.
    int n = 0;
    for (const auto& [sql, c] : m_comandos) n += c->preparacoes();
    return n;
}

int TPrecoProcedimento::execucoes() const
{
    int n = 0;
    for (const auto& [sql, c] : m_comandos) n += c->execucoes();
    return n;
}

// 0 stands for no logged-in user, also when the user dataset is not open.
int TPrecoProcedimento::usuario() const { return DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() ? regra::inteiro(DadosUsuarios()->Vendedor, "CODIGO") : 0; }

void TPrecoProcedimento::localizaConvenio()
{
    // The insurer list is read again when another attendance is priced, and
    // at least every half minute, so that a change made elsewhere (a lock
    // date, a price column) reaches the account; it is not reopened for each
    // item, which would parse its select again every time.
    const int convenio = regra::inteiro(DadosAtendimento()->CPS1, "CONVENIO");
    const double atendimento = regra::num(DadosAtendimento()->CPS1, "CODIGOCPS");
    // An invalid timer means the list was opened elsewhere, so its age is unknown and it is read
    // again.
    if (DadosConvenios()->Convenio->active() && (atendimento != m_atendimentoLido || !m_convenioLido.isValid() ||
                                 m_convenioLido.elapsed() > 30000))
        DadosConvenios()->Convenio->close();
    if (!DadosConvenios()->Convenio->active()) {
        DadosConvenios()->Convenio->open();
        m_convenioLido.start();
        // The number and the timer are taken just when the list is opened here; together they tell
        // the next call whether the list is still fresh enough.
        m_atendimentoLido = atendimento;
    }
    if (regra::inteiro(DadosConvenios()->Convenio, "CONVENIO") != convenio) DadosConvenios()->Convenio->locate(QStringLiteral("CONVENIO"), {convenio});
}

// ---------------------------------------------------------------- codes

QString TPrecoProcedimento::ApelidoProc(const QString& codigoamb)
{
    db::Query* cv = DadosConvenios()->Convenio;
    // An empty result means that no alias is shown. Otherwise a package insurer keeps the code,
    // group 10 puts its group in front, and other insurers look in the alias table. The speciality
    // code, when it applies, replaces what those last two found.
    if (regra::tx(cv, "EXIBIRCODTUSS") == QLatin1String("S")) return QString();
    if (regra::tx(cv, "PACOTE") == QLatin1String("S")) return codigoamb;
    const int convenio = regra::inteiro(cv, "CONVENIO");
    QString resultado = codigoamb;
    if (regra::inteiro(cv, "FROMCONVENIO") == 10) {
        ComandoPreparado& tab = cmd(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :NUMERO"));
        // For group 10 the insurer's fee table must exist and have PADRAO "8"; otherwise there is
        // no alias.
        if (!tab.abre({{"NUMERO", regra::inteiro(cv, "TABHON")}}) || tab.texto("PADRAO") != QLatin1String("8")) return QString();
        ComandoPreparado& s =
            cmd(QStringLiteral("SELECT GRUPOSUS, A_CODAMB FROM SERVICOS WHERE A_CODAMB = :COD AND TABELA = :TABELA"));
        // GRUPOSUS goes before the code: "03" and "01010014" give "0301010014". Without such a
        // service the plain code is kept.
        if (s.abre({{"COD", codigoamb}, {"TABELA", regra::inteiro(cv, "TABHON")}}))
            resultado = s.texto("GRUPOSUS") + s.texto("A_CODAMB");
    } else {
        // A row matches one exact code when it has no final code, else a range with both ends
        // included. The descending order puts the insurer's own row before a general one with
        // CONVENIO 0.
        ComandoPreparado& a = cmd(QStringLiteral(
            "SELECT FIRST 1 A_CODAMB2 FROM APELIDOCODAMB WHERE ((A_CODAMB1 = :COD AND A_CODAMBFINAL IS NULL) OR "
            "(A_CODAMB1 <= :COD AND A_CODAMBFINAL >= :COD)) AND ((CONVENIO IS NULL) OR (CONVENIO = 0) OR "
            "(CONVENIO = :CONVENIO)) ORDER BY CONVENIO DESC"));
        if (a.abre({{"COD", codigoamb}, {"CONVENIO", convenio}})) resultado = a.texto("A_CODAMB2");
    }
    static const QStringList consultas{QStringLiteral("00010014"), QStringLiteral("10101012"), QStringLiteral("01010014")};
    if (regra::tx(cv, "CODESPECIALIDADE") == QLatin1String("S") && regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA") == 1 &&
        consultas.contains(codigoamb)) {
        // The item's speciality comes first; the attendance's is used when the item has none.
        QString especialidade = regra::tx(DadosConta()->CPS2, "ESPECIALIDADE");
        if (especialidade.isEmpty()) especialidade = regra::tx(DadosAtendimento()->CPS1, "ESPECIALIDADE");
        ComandoPreparado& e = cmd(QStringLiteral(
            "SELECT CODIGOAMB FROM ESPECCONVENIO WHERE CONVENIO = :CONVENIO AND ESPECIALIDADE = :ESP AND "
            "(CODIGOAMB IS NOT NULL)"));
        if (e.abre({{"CONVENIO", convenio}, {"ESP", especialidade}})) resultado = e.texto("CODIGOAMB");
    }
    return resultado;
}

QString TPrecoProcedimento::ApelidoProcTUSS(const QString& codigoamb, const QString& TipoCodNome, int Convenio,
                                            const QString& TabOrigem, const QDateTime& Data, const QString& Descricao)
{
    // Without an insurer or a code the answer is empty for every TipoCodNome, the description
    // included.
    if (Convenio <= 0 || codigoamb.isEmpty()) return QString();
    db::Query* q = DadosTabelas()->SP_TUSSCODNOME;
    // Closed before the parameters change, so that open() runs the procedure for this code instead
    // of keeping the previous result.
    q->close();
    q->setParam(QStringLiteral("COD_AMB"), codigoamb);
    q->setParam(QStringLiteral("CodCONVENIO"), Convenio);
    q->setParam(QStringLiteral("TIPOTABORIGEM"), TabOrigem);
    q->setParam(QStringLiteral("DATA"), Data.toString(QStringLiteral("dd/MM/yyyy")));
    q->open();
    const QString codigo = q->isEmpty() ? QString() : regra::tx(q, "CODAMBTUSS");
    const QString nome = q->isEmpty() ? QString() : regra::tx(q, "DESCRICAO");
    // Either value being filled counts as found. The given code or description is used as a
    // fallback just when both came back empty.
    if (!codigo.isEmpty() || !nome.isEmpty()) return TipoCodNome == QLatin1String("N") ? nome : codigo;
    if (TipoCodNome == QLatin1String("C")) return codigoamb;
    if (TipoCodNome == QLatin1String("N")) return Descricao;
    return QString();
}

void TPrecoProcedimento::BuscarTabela()
{
    db::Query* cv = DadosConvenios()->Convenio;
    // Chooses the rates table (d.TabTaxa) and the fee table (d.TabProc) that the code rule
    // searches. It reads Convenio's current row, so localizaConvenio has to run before it. Just
    // group 1 may switch to TABTAXA1.
    const bool tipo1 = regra::inteiro(cv, "FROMCONVENIO") == 1;
    const int pla = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA");
    // A missing column gives an invalid date, which turns off the dated "S" settings below; the
    // "X" ones do not need it.
    const QDateTime venc = regra::campo(cv, "TABTAXA_VENC") ? regra::campo(cv, "TABTAXA_VENC")->asDateTime() : QDateTime();
    bool sintetica = false;
    if (tipo1) {
        // "S" uses TABTAXA1 while the line's date is not later than TABTAXA_VENC, and "X" uses it
        // whatever the date. Kind 3 follows the INT setting and the date of Inter3; kinds 1 and 2
        // follow the AMB setting and the date of CPS2.
        const QString sinInt = LeParametro(QStringLiteral("TabelaSinteticaINT"));
        const QString sinAmb = LeParametro(QStringLiteral("TabelaSinteticaAMB"));
        if (sinInt == QLatin1String("S") && pla == 3 && venc.isValid() && regra::campo(DadosInternacao()->Inter3, "A_DATA") &&
            venc >= regra::campo(DadosInternacao()->Inter3, "A_DATA")->asDateTime())
            sintetica = true;
        else if (sinAmb == QLatin1String("S") && (pla == 1 || pla == 2) && venc.isValid() && regra::campo(DadosConta()->CPS2, "DATA") &&
                 venc >= regra::campo(DadosConta()->CPS2, "DATA")->asDateTime())
            sintetica = true;
        else if ((sinInt == QLatin1String("X") && pla == 3) || (sinAmb == QLatin1String("X") && (pla == 1 || pla == 2)))
            sintetica = true;
    }
    d.TabTaxa = sintetica ? regra::inteiro(cv, "TABTAXA1") : regra::inteiro(cv, "TABTAXA");
    // A non-zero CBHPM table takes the place of the normal fee table.
    d.TabProc = regra::inteiro(cv, "TABCBHPM") != 0 ? regra::inteiro(cv, "TABCBHPM") : regra::inteiro(cv, "TABHON");
}

bool TPrecoProcedimento::checaTipoTabelaConv(int convenio)
{
    ComandoPreparado& c = cmd(QStringLiteral("SELECT TABHON FROM CONVENIO WHERE CONVENIO = :CONVENIO"));
    // A missing insurer, fee table or PADRAO answers false, the same as a table of another
    // standard.
    if (!c.abre({{"CONVENIO", convenio}}) || c.texto("TABHON").isEmpty()) return false;
    ComandoPreparado& t = cmd(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :NUMERO"));
    if (!t.abre({{"NUMERO", c.valor("TABHON")}}) || t.texto("PADRAO").isEmpty()) return false;
    return t.texto("PADRAO") == QLatin1String("8");
}

int TPrecoProcedimento::checaCodServ(int CodigoServ, const QString& CodigoAMB)
{
    if (CodigoServ <= 0) return 0;
    ComandoPreparado& c = cmd(QStringLiteral("SELECT CODIGOSERV, A_CODAMB FROM SERVICOS WHERE CODIGOSERV = :SERV"));
    // Returns the service number just when that service still carries the given code; a stale
    // number becomes 0.
    return c.abre({{"SERV", CodigoServ}}) && c.texto("A_CODAMB") == CodigoAMB ? CodigoServ : 0;
}

QString TPrecoProcedimento::BuscaEspecialidade(const QString& codigo)
{
    bool ok = false;
    const int medico = codigo.trimmed().toInt(&ok);
    // The whole text must be a number: "12a" gives no speciality instead of that of professional
    // 12.
    if (!ok) return QString();
    ComandoPreparado& c = cmd(QStringLiteral("SELECT ESPECIAL FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
    return c.abre({{"MEDICO", medico}}) ? c.texto("ESPECIAL") : QString();
}

// ---------------------------------------------------------------- urgency, film, CBHPM

namespace {
QTime ppHora(db::Query* q, const char* nome)
{
    db::Field* f = regra::campo(q, nome);
    // Null gives an invalid QTime, which keeps "no time" apart from midnight.
    return f && !f->isNull() ? f->asDateTime().time() : QTime();
}
}  // namespace

double TPrecoProcedimento::FatorUrgencia(int tabela)
{
    // Gathers the inputs for core::FatorUrgenciaHorario, which decides the factor: day and time of
    // the item, holiday, the insurer's time windows, and whether its ADCAMB is "N".
    const QDate dia = regra::campo(DadosConta()->CPS2, "DATA")->asDateTime().date();
    ComandoPreparado& f = cmd(QStringLiteral("SELECT FIRST 1 1 AS FERIADO FROM FERIADO WHERE CAST(A_DATA AS DATE) = :DIA"));
    // The holiday's date is cast in the query, so a time stored with it does not matter. An
    // invalid day skips the query and counts as no holiday.
    const bool feriado = dia.isValid() && f.abre({{"DIA", dia}});
    const core::JanelasUrgencia j{ppHora(DadosConvenios()->Convenio, "NORMAL1"), ppHora(DadosConvenios()->Convenio, "NORMAL2"), ppHora(DadosConvenios()->Convenio, "SABADO1"),
                                  ppHora(DadosConvenios()->Convenio, "SABADO2")};
    return core::FatorUrgenciaHorario(dia, ppHora(DadosConta()->CPS2, "HORA"), tabela, feriado,
                                      regra::tx(DadosConvenios()->Convenio, "ADCAMB") == QLatin1String("N"), regra::tx(DadosConta()->CPS2, "CODIGOAMB"), j);
}

double TPrecoProcedimento::FatorUrgenciaInternacao(int tabela)
{
    // The inpatient factor takes no time windows, no ADCAMB and no code from the insurer or the
    // line, just day, time, table and holiday.
    const QDate dia = regra::campo(DadosInternacao()->Inter3, "A_DATA") ? regra::campo(DadosInternacao()->Inter3, "A_DATA")->asDateTime().date() : QDate();
    ComandoPreparado& f = cmd(QStringLiteral("SELECT FIRST 1 1 AS FERIADO FROM FERIADO WHERE CAST(A_DATA AS DATE) = :DIA"));
    const bool feriado = dia.isValid() && f.abre({{"DIA", dia}});
    return core::FatorUrgenciaInternacaoHorario(dia, ppHora(DadosInternacao()->Inter3, "A_HORA"), tabela, feriado);
}

double TPrecoProcedimento::ValorFilmeProcedimento(const QString& codigo)
{
    // Value of one unit of film for this code; callers multiply it by the service's A_FILME.
    return core::ValorFilmeCodigo(codigo, regra::inteiro(DadosConvenios()->Convenio, "TABCBHPM") != 0, regra::num(DadosConvenios()->Convenio, "FILME"),
                                  regra::num(DadosConvenios()->Convenio, "FILMETOM"));
}

double TPrecoProcedimento::CalcValorCBH()
{
    // Works on m_servicoAtual, so the service row must be loaded first. The value is the size
    // value times CH plus the UCO value times CO, each raised by its own inflation. With size 100,
    // CH 0.5, UCO 12 and CO 2 it is 50 + 24 = 74; 10 percent on the size part makes it 79.
    const bool internacao = regra::inteiro(DadosAtendimento()->CPS1, "CODIGOPLA") == 3;
    const QString codigo = internacao ? regra::tx(DadosInternacao()->Inter3, "CODIGOAMB") : regra::tx(DadosConta()->CPS2, "CODIGOAMB");
    // Codes beginning with 171200 have no CBHPM value, except those beginning with 1712004. The
    // return comes before the pending lines, so none are raised for them.
    if (codigo.startsWith(QLatin1String("171200")) && !codigo.startsWith(QLatin1String("1712004"))) return 0;
    const int convenio = regra::inteiro(DadosConvenios()->Convenio, "CONVENIO");
    const QString chb = ppS(m_servicoAtual, "CHB").trimmed();

    // The size may be stored with or without a leading zero: CHB "3A" finds "3A" or "03A". Without
    // a row this part is worth 0.
    ComandoPreparado& porte = cmd(QStringLiteral(
        "SELECT PORTE, VALOR FROM CONVPORTE WHERE CONVENIO = :CONVENIO AND ((PORTE = :PORTE) OR (PORTE = :PORTE0))"));
    const double partePorte = porte.abre({{"CONVENIO", convenio}, {"PORTE", chb}, {"PORTE0", QLatin1Char('0') + chb}})
                                  ? porte.numero("VALOR") * ppN(m_servicoAtual, "CH")
                                  : 0.0;
    ComandoPreparado& uco = cmd(QStringLiteral("SELECT PORTE, VALOR FROM CONVPORTE WHERE CONVENIO = :CONVENIO AND PORTE = 'UCO'"));
    // Kept in a member as it is before inflation; the inflation enters just the returned value.
    CustoOperacional = uco.abre({{"CONVENIO", convenio}}) ? uco.numero("VALOR") * ppN(m_servicoAtual, "CO") : 0.0;

    // Run twice, as "P" for the size part and "U" for the operating cost. A row without a TIPO
    // serves both. The first percentage is used before the second run replaces the shared result.
    ComandoPreparado& infl = cmd(QStringLiteral(
        "SELECT FIRST 1 TIPO, INFLACAO FROM CONVENIOINFLACAO WHERE A_CODAMB1 <= :COD AND A_CODAMB2 >= :COD AND "
        "CONVENIO = :CONVENIO AND ((TIPO IS NULL) OR (TIPO = :TIPO))"));
    double valor = infl.abre({{"COD", codigo}, {"CONVENIO", convenio}, {"TIPO", QStringLiteral("P")}})
                       ? partePorte * (1 + infl.numero("INFLACAO") / 100)
                       : partePorte;
    valor += infl.abre({{"COD", codigo}, {"CONVENIO", convenio}, {"TIPO", QStringLiteral("U")}})
                 ? CustoOperacional * (1 + infl.numero("INFLACAO") / 100)
                 : CustoOperacional;

    // For an inpatient line the pending fee lines are raised here; for other kinds of attendance
    // precificaItem does it after the value is known.
    if (internacao) {
        using namespace Arquivos;
        // The fees are shares of the VALOR on the line at the time of the call, not of the value
        // computed here. VALOR 1000 with A_AUXILIO 2 gives 300 and 200; an A_PORTE above 3 adds
        // 100 for the instrumentador.
        const double v = regra::num(DadosInternacao()->Inter3, "VALOR");
        const int aux = static_cast<int>(ppN(m_servicoAtual, "A_AUXILIO"));
        if (aux >= 1) LancaAuxiliar1 = 1, ValorAuxiliar1 = v * 0.3, CodigoProcedimentoOrigem = codigo;
        if (aux >= 2) LancaAuxiliar2 = 1, ValorAuxiliar2 = v * 0.2, CodigoProcedimentoOrigem = codigo;
        if (aux >= 3) LancaAuxiliar3 = 1, ValorAuxiliar3 = v * 0.2, CodigoProcedimentoOrigem = codigo;
        if (ppN(m_servicoAtual, "A_PORTE") > 3) LancaInstrumentador = 1, ValorInstrumentador = v * 0.1, CodigoProcedimentoOrigem = codigo;
        if (!ppCodigoAuxiliar(codigo)) {
            // The inpatient size comes from ANEST, a text: blank or not a number gives 0, no
            // anaesthetist line. The outpatient pricing uses A_PORTE instead.
            const int anest = ppS(m_servicoAtual, "ANEST").trimmed().toInt();
            PorteAnestesista = static_cast<short>(anest > 0 ? anest : 0);
            if (anest > 0) CodigoProcedimentoOrigem = codigo;
        }
    }
    return valor;
}

bool TPrecoProcedimento::valorMoeda(int moeda, const QDate& dia, double& valor)
{
    // Both ends of the currency's period count, compared at midnight of the day. With no period
    // covering it, the function returns false and leaves `valor` unchanged, so the result has to
    // be tested.
    ComandoPreparado& m = cmd(QStringLiteral(
        "SELECT FIRST 1 A_VALOR FROM MOEDASTAB WHERE MOEDAS = :MOEDA AND A_INICIO <= :DIA AND A_FIM >= :DIA1"));
    if (!m.abre({{"MOEDA", moeda}, {"DIA", QDateTime(dia, QTime(0, 0))}, {"DIA1", QDateTime(dia, QTime(0, 0))}})) return false;
    valor = m.numero("A_VALOR");
    return true;
}

// ---------------------------------------------------------------- the code rule

void TPrecoProcedimento::CPS2CODIGOAMBValidate(db::Field& campo)
{
    // The numbered steps find the service row, check it against patient, insurer and account, then
    // price it and adjust the price. COBRAR is written in several of them and the last write wins,
    // so their order is part of the rule.
    db::DataSet* it = DadosConta()->CPS2;
    db::DataSet* cab = DadosAtendimento()->CPS1;
    const QString codigo = campo.asString().trimmed();
    // Aborts without a message; an empty code is simply not accepted.
    if (codigo.isEmpty()) db::abort();
    if (regra::num(cab, "FATURA") != 0)
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Conta já enviada!\rContacte com o Faturamento"));
    // BuscarTabela reads the insurer's row, so Convenio must be positioned first.
    localizaConvenio();
    BuscarTabela();
    db::Query* cv = DadosConvenios()->Convenio;

    Estado e;
    e.codigo = codigo;
    e.tipoPla = regra::inteiro(cab, "CODIGOPLA");
    e.inserindo = it->state() == db::State::Insert;
    e.grupo = regra::inteiro(cv, "FROMCONVENIO");
    // Wider than grupo == 10, since an insurer named "SUS" counts too. Steps 11 and 15 and the
    // final adjustments use this flag; the urgency and film tests of the pricing ask for the group
    // alone.
    e.saudePublica = e.grupo == 10 || regra::tx(cv, "A_NOME").trimmed() == QLatin1String("SUS");
    const int convenio = regra::inteiro(cv, "CONVENIO");

    // An item authorised on-line, recognised by its SENHA, may be entered but not changed
    // afterwards.
    if (!e.inserindo && regra::tx(cv, "MEDICINET") == QLatin1String("S") && !regra::tx(it, "SENHA").isEmpty())
        regra::recusa(ui::MsgKind::Information,
                 QStringLiteral("Você não tem permissao para Modificar esse item após Autorizacao on-line\rVocê poderá "
                                "apagá-lo mediante estorno"));
    // These codes are accepted as they stand: no service is searched and no value is written.
    if (codigo == QLatin1String("17120000") || codigo == QLatin1String("17120012") || codigo == QLatin1String("17120020") ||
        codigo == QLatin1String("17120039"))
        return;

    // Lines raised by an earlier pricing of this same unsaved item belong to
    // a code it no longer has.
    if (m_pendentesDoItem) {
        Arquivos::LimpaLinhasPendentes();
        m_pendentesDoItem = false;
    }
    // Cleared for every item, even when the other pending lines are not this one's and have to
    // stay.
    Arquivos::ValorLinhaComplementar = 0;

    // 7. The service row, in the professional's table when he has one for
    // this kind of attendance, else in the account's fee table.
    int medico = regra::inteiro(it, "A_MEDICOS");
    if (medico <= 0) medico = regra::inteiro(cab, "MEDRESP");
    ComandoPreparado& tabProf = cmd(QStringLiteral(
        "SELECT FIRST 1 AMB, EME, INTER, TABELA FROM DEFPROF4 WHERE A_MEDICOS = :MEDICO AND CONVENIO = :CONVENIO AND "
        "TABELA IS NOT NULL"));
    // Both parameters start equal, so the OR in the search adds nothing. With a professional's
    // table, the first is his and the second the insurer's rates table.
    int tab1 = d.TabProc, tab2 = d.TabProc;
    if (tabProf.abre({{"MEDICO", medico}, {"CONVENIO", convenio}})) {
        // The kind of attendance picks the column that must be "S"; any other kind keeps the
        // account's table.
        const char* flag = e.tipoPla == 1 ? "AMB" : e.tipoPla == 2 ? "EME" : e.tipoPla == 3 ? "INTER" : nullptr;
        if (flag && tabProf.texto(QLatin1String(flag)) == QLatin1String("S")) {
            tab1 = tabProf.valor(QStringLiteral("TABELA")).toInt();
            tab2 = regra::inteiro(cv, "TABTAXA");
            e.precoTabelaProf = true;
        }
    }
    // Services with ATIVO "P" are found just for a master user or one with this access right.
    const bool pacote = UsuarioMestre(usuario()) ||
                        VerificaAcessoPrograma(QStringLiteral("Lançar Pacote na Conta"), 0, 0, 0, QStringLiteral("P"));
    // The SUS group takes part in the search just for group 10 with a fee table of PADRAO "8"; a
    // line without a group then searches "00".
    const bool filtraGrupo = e.grupo == 10 && checaTipoTabelaConv(convenio);
    const QString grupo = regra::nulo(it, "GRUPOSUS") ? QStringLiteral("00") : regra::tx(it, "GRUPOSUS");
    // The 0/1 parameters switch conditions off inside the SQL, so one prepared text serves all
    // combinations. A service with a null ATIVO is not found, because SQL comparisons with null do
    // not hold.
    ComandoPreparado& serv = cmd(QStringLiteral("SELECT FIRST 1 %1 FROM SERVICOS WHERE (TABELA = :TAB1 OR TABELA = :TAB2) "
                                                "AND ATIVO <> 'N' AND (:PACOTE = 1 OR ATIVO <> 'P') AND (:FILTRAGRUPO = 0 "
                                                "OR GRUPOSUS = :GRUPO) AND A_CODAMB = :COD")
                                     .arg(QLatin1String(ppColunasServico)));
    const QVariantMap filtro{{"TAB1", tab1},          {"TAB2", tab2}, {"PACOTE", pacote ? 1 : 0},
                             {"FILTRAGRUPO", filtraGrupo ? 1 : 0}, {"GRUPO", grupo}, {"COD", codigo}};
    // An empty map means not found. It is no refusal yet: the mixed table and the fallback in step
    // 10 may still fill it.
    m_servicoAtual = serv.abre(filtro) ? serv.linha() : QVariantMap();
    regra::poe(it, "NOMEPROCEDIMENTO", ppS(m_servicoAtual, "A_NOME"));

    // 8. Default professional of the code range.
    if (e.inserindo) {
        ComandoPreparado& dp3 = cmd(QStringLiteral(
            "SELECT FIRST 1 A_MEDICOS, UNIDADENEGOCIO FROM DEFPROF3 WHERE A_CODAMB1 <= :COD AND A_CODAMB2 >= :COD AND "
            "(TIPO = :TIPO OR TIPO = '0')"));
        // A match replaces the professional on the new line. The later steps that read A_MEDICOS,
        // such as the currency, the code restriction and the own price, work with this one.
        if (dp3.abre({{"COD", codigo}, {"TIPO", QString::number(e.tipoPla)}})) {
            regra::poe(it, "A_MEDICOS", dp3.valor(QStringLiteral("A_MEDICOS")));
            if (!dp3.valor(QStringLiteral("UNIDADENEGOCIO")).isNull())
                regra::poe(it, "UNIDADENEGOCIO", dp3.valor(QStringLiteral("UNIDADENEGOCIO")));
        }
    }

    // 9. Mixed-table insurer: services and prices come from its procedure.
    if (regra::tx(cv, "TABELAMISTA") == QLatin1String("S")) {
        const QVariantMap arg{{"CONVENIO", convenio},
                              {"DATA", regra::campo(it, "DATA")->asDateTime().date()},
                              {"PLA", e.tipoPla},
                              {"FILTRAGRUPO", (e.grupo == 10 && !regra::tx(it, "GRUPOSUS").isEmpty()) ? 1 : 0},
                              {"GRUPO", regra::tx(it, "GRUPOSUS")},
                              {"COD", codigo},
                              {"PACOTE", pacote ? 1 : 0}};
        // Asks first whether the code is in force for the insurer, the date and the kind of
        // attendance; just that is refused here. An inactive service passes and is reported by
        // step 10.
        ComandoPreparado& mista = cmd(QStringLiteral(
            "SELECT FIRST 1 TABELA, CBHPM FROM SERVICOSCONVENIO(:CONVENIO, :DATA, :PLA) WHERE (:FILTRAGRUPO = 0 OR "
            "GRUPOSUS = :GRUPO) AND A_CODAMB = :COD"));
        if (!mista.abre(arg))
            regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento não Cadastrado ou não esta mais em vigência"));
        e.mista = true;
        // Replaces the table chosen by BuscarTabela, so that the fallback of step 10 looks in the
        // table the service came from.
        d.TabProc = mista.valor(QStringLiteral("TABELA")).toInt();
        if (mista.texto(QStringLiteral("CBHPM")) == QLatin1String("S")) e.precoCbhpm = true;
        ComandoPreparado& linha = cmd(QStringLiteral(
            "SELECT FIRST 1 CODIGOSERV, A_TIPO, TABELA, A_CODAMB, A_NOME, A_SEXO, A_MINIMO, A_MAXIMO, A_FILME, ANEST, CH, "
            "CO, INCIDENCIA, A_AUXILIO, A_PORTE, DHE, ATIVO, CHB, OBSERVACAO, GRAUPARTICIPACAO, TIPOTABELA, MSGMATERIAL, "
            "AUTORIZACAO, TIPOPROC, A_VEZES, CODESP, GRUPOSUS, MATCOLETA, MOEDAAMB, MOEDAEME FROM "
            "SERVICOSCONVENIO(:CONVENIO, :DATA, :PLA) WHERE ATIVO <> 'N' AND (:PACOTE = 1 OR ATIVO <> 'P') AND "
            "(:FILTRAGRUPO = 0 OR GRUPOSUS = :GRUPO) AND A_CODAMB = :COD"));
        // Left empty when the service is inactive or reserved; step 10 then searches again without
        // the ATIVO filter.
        m_servicoAtual = linha.abre(arg) ? linha.linha() : QVariantMap();
        if (!m_servicoAtual.isEmpty()) {
            // The mixed table brings its own price type and currencies for each service;
            // precificaItem uses the currencies for kinds 1 and 2.
            e.tipoTabela = ppS(m_servicoAtual, "TIPOTABELA");
            e.moedaAmb = ppS(m_servicoAtual, "MOEDAAMB");
            e.moedaEme = ppS(m_servicoAtual, "MOEDAEME");
        }
    }

    // 10. A row without units falls back to the rates table.
    const bool semUnidades = !m_servicoAtual.isEmpty() && ppN(m_servicoAtual, "CH") == 0 &&
                             ppN(m_servicoAtual, "CO") == 0 && ppN(m_servicoAtual, "A_FILME") == 0 &&
                             codigo != QLatin1String("00010103") && codigo != QLatin1String("00010039");
    if (m_servicoAtual.isEmpty() || semUnidades) {
        // Leaves out the ATIVO filter on purpose of the message: an inactive service can then be
        // named as such instead of being reported as not found.
        ComandoPreparado& semAtivo = cmd(QStringLiteral("SELECT FIRST 1 %1 FROM SERVICOS WHERE TABELA = :TAB1 AND "
                                                        "(:FILTRAGRUPO = 0 OR GRUPOSUS = :GRUPO) AND A_CODAMB = :COD")
                                             .arg(QLatin1String(ppColunasServico)));
        const QVariantMap f2{{"FILTRAGRUPO", filtraGrupo ? 1 : 0}, {"GRUPO", grupo}, {"COD", codigo}};
        QVariantMap taxa = f2;
        taxa.insert(QStringLiteral("TAB1"), d.TabTaxa);
        if (semAtivo.abre(taxa)) {
            // From here the item is priced as a rate: CH plus CO times the currency, without
            // urgency or film.
            e.tipoTabela = QStringLiteral("T");
            m_servicoAtual = semAtivo.linha();
            // Stricter than the first search: just "S" passes, so a package service with "P" is
            // refused here.
            if (ppS(m_servicoAtual, "ATIVO") != QLatin1String("S"))
                regra::recusa(ui::MsgKind::Error, QStringLiteral("Procedimento/Taxa: \r") + ppS(m_servicoAtual, "A_NOME") +
                                                 QStringLiteral("\rnão esta Ativado para cobrança!\rDuvidas entre em "
                                                                "contato com o faturamento."));
        } else {
            // Found in the fee table after all, so the item goes back to pricing by units.
            e.tipoTabela = QStringLiteral("H");
            QVariantMap hon = f2;
            hon.insert(QStringLiteral("TAB1"), d.TabProc);
            if (!semAtivo.abre(hon))
                regra::recusa(ui::MsgKind::Error,
                         QStringLiteral("Procedimento/Taxa não encontrado no Cadastro de Procedimentos!\rProcedimento:") + codigo);
            m_servicoAtual = semAtivo.linha();
            if (ppS(m_servicoAtual, "ATIVO") != QLatin1String("S"))
                regra::recusa(ui::MsgKind::Error,
                         QStringLiteral("Procedimento/Taxa: \r") + ppS(m_servicoAtual, "A_NOME") +
                             QStringLiteral("\rnão esta Ativado para cobrança em Cadastro de Procedimentos!\rDuvidas "
                                            "entre em contato com o faturamento."));
        }
    }

    // 11. Public-health limits per day and per month.
    if (e.saudePublica) {
        const QDate dia = regra::campo(it, "DATA")->asDateTime().date();
        const QString grupoItem = regra::tx(it, "GRUPOSUS");
        ComandoPreparado& porDia = cmd(QStringLiteral(
            "SELECT COALESCE(A_DIARIA, 99999) AS PORDIA FROM SERVICOS WHERE TABELA = :TABELA AND GRUPOSUS = :GRUPO AND "
            "A_CODAMB = :COD"));
        if (porDia.abre({{"TABELA", regra::inteiro(cv, "TABHON")}, {"GRUPO", grupoItem}, {"COD", codigo}})) {
            // A null limit reads as 99999 and 0 also means no limit. With a limit of 2 and 1
            // already charged that day, a quantity of 1 passes and 2 is refused.
            const int limite = porDia.valor(QStringLiteral("PORDIA")).toInt();
            ComandoPreparado& soma = cmd(QStringLiteral(
                "SELECT SUM(QUANTIDADE) AS QTDE FROM CPS2 WHERE GRUPOSUS = :GRUPO AND CODIGOAMB = :COD AND "
                "CODIGOCPS2 = :CPS AND CAST(DATA AS DATE) = :DIA"));
            soma.abre({{"GRUPO", grupoItem}, {"COD", codigo}, {"CPS", regra::num(cab, "CODIGOCPS")}, {"DIA", dia}});
            // A SUM without rows is null and reads as 0.
            const int jaCobrado = soma.valor(QStringLiteral("QTDE")).toInt();
            if (limite != 0 && limite < regra::inteiro(it, "QUANTIDADE") + jaCobrado)
                regra::recusa(ui::MsgKind::Information,
                         QStringLiteral("Quantidade cobrada maior que o permitido por registro na data.\rLiberado cobrar "
                                        "apenas %1 procedimentos por dia")
                             .arg(limite));
        }
        const int vezes = static_cast<int>(ppN(m_servicoAtual, "A_VEZES"));
        // Values of A_VEZES outside 1 to 9998 mean no monthly limit.
        if (vezes > 0 && vezes < 9999) {
            // The month of the same year: other years' attendances do not count.
            const QDate fat = regra::campo(cab, "A_DATAFAT")->asDateTime().date();
            ComandoPreparado& mes = cmd(QStringLiteral(
                "SELECT COUNT(C2.CODIGOAMB) AS QTDE FROM CPS2 C2 INNER JOIN CPS1 C1 ON (C1.CODIGOCPS = C2.CODIGOCPS2) "
                "WHERE EXTRACT(MONTH FROM C1.A_DATAFAT) = :MES AND EXTRACT(YEAR FROM C1.A_DATAFAT) = :ANO AND "
                "C1.CONVENIO = :CONVENIO AND C2.CODIGOAMB = :COD"));
            mes.abre({{"MES", fat.month()}, {"ANO", fat.year()}, {"CONVENIO", convenio}, {"COD", codigo}});
            // Counts the lines with this code in all the insurer's attendances of the billing
            // month. With a maximum of 5, the item is refused once 5 are there.
            if (mes.valor(QStringLiteral("QTDE")).toInt() >= vezes)
                regra::recusa(ui::MsgKind::Warning,
                         QStringLiteral("Quantidade do procedimento na conta excedida\rConvenio:%1 - %2\rProcedimento:%3%4"
                                        "\rMáximo que pode ser cobrado:%5")
                             .arg(convenio)
                             .arg(regra::tx(cv, "A_NOME"), grupoItem, codigo)
                             .arg(vezes));
        }
    }

    // 12. The patient's sex.
    ComandoPreparado& pac = cmd(QStringLiteral("SELECT SEXO FROM PACIENTE WHERE CODIGOPAC = :PAC"));
    // A patient not found, or without a sex on record, has an empty value, which fails the tests
    // of both "F" and "M" services. A service with any other A_SEXO is not checked.
    const QString sexo = pac.abre({{"PAC", regra::num(cab, "CODIGOPAC")}}) ? pac.texto(QStringLiteral("SEXO")) : QString();
    // The line's A_NOME is its professional's name (the grid's "Profissional"
    // column, the professional's rule writes it); the service's name is
    // NOMEPROCEDIMENTO, written above.
    const QString sexoServico = ppS(m_servicoAtual, "A_SEXO");
    if (sexoServico == QLatin1String("F") && sexo != QLatin1String("F"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado "
                                                    "apenas p/ o Sexo Feminino"));
    if (!ppS(m_servicoAtual, "OBSERVACAO").isEmpty())
        ui::warning(QStringLiteral("Observação s/ Procedimento: ") + ppS(m_servicoAtual, "OBSERVACAO"));
    if (sexoServico == QLatin1String("M") && sexo != QLatin1String("M"))
        regra::recusa(ui::MsgKind::Error, QStringLiteral("Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado "
                                                    "apenas p/ o Sexo Masculino"));

    // 13. Completion.
    regra::poe(it, "CODIGOSERV", m_servicoAtual.value(QStringLiteral("CODIGOSERV")));
    // Kept for whoever entered the item; it is renewed for each service, so an earlier message
    // does not linger.
    materiallab = ppS(m_servicoAtual, "MSGMATERIAL");
    ppRastro("Nome do Serviço");
    if (regra::tx(DadosUsuarios()->Vendedor, "LABORATORIO") == QLatin1String("S") && !m_servicoAtual.value(QStringLiteral("MATCOLETA")).isNull()) {
        ComandoPreparado& mat = cmd(QStringLiteral("SELECT NOME FROM MATCOLETA WHERE INDICE = :INDICE"));
        // The name is cut to 30 characters before it goes to the line.
        if (mat.abre({{"INDICE", m_servicoAtual.value(QStringLiteral("MATCOLETA"))}}))
            regra::poe(it, "MATERIAL", mat.texto(QStringLiteral("NOME")).left(30));
        ppRastro("Laboratorio Ativado no cad Usuário");
    }
    if (LeParametro(QStringLiteral("LancaEspecProcedimento")) == QLatin1String("S") && !ppS(m_servicoAtual, "CODESP").isEmpty())
        regra::poe(it, "ESPECIALIDADE", ppS(m_servicoAtual, "CODESP"));
    if (!ppS(m_servicoAtual, "GRAUPARTICIPACAO").isEmpty())
        regra::poe(it, "GRAUPARTICIPACAO", ppS(m_servicoAtual, "GRAUPARTICIPACAO"));

    // 14. Items already on the account.
    const QString tipoServico = ppS(m_servicoAtual, "A_TIPO");
    // Just new lines are checked. For type "Q" any other "Q" item on the account counts, for type
    // "E" just the same code.
    if (e.grupo != 10 && e.inserindo && (tipoServico == QLatin1String("Q") || tipoServico == QLatin1String("E"))) {
        ComandoPreparado& ja = cmd(QStringLiteral(
            "SELECT FIRST 1 CPS2.CODIGOAMB FROM CPS2 INNER JOIN SERVICOS ON (SERVICOS.CODIGOSERV = CPS2.CODIGOSERV) "
            "WHERE CODIGOCPS2 = :CPS AND SERVICOS.A_TIPO = :TIPO AND (:QUALQUER = 1 OR CPS2.CODIGOAMB = :COD)"));
        const bool tomografia = tipoServico == QLatin1String("Q");
        // A route other than "0" already chosen on the line is respected, and nothing is asked.
        if (tomografia && regra::tx(it, "VIA") == QLatin1String("0")) {
            if (ja.abre({{"CPS", regra::num(cab, "CODIGOCPS")}, {"TIPO", tipoServico}, {"QUALQUER", 1}, {"COD", codigo}})) {
                // Up to two questions: the insurer's alternative route, if it has one set, and
                // then route 1. Declining both leaves "0".
                const QString via = LeParametroSistema(QStringLiteral("CONVENIO") + QString::number(convenio),
                                                       QStringLiteral("ViaAlternativaPadraoTCRM"));
                bool escolhida = false;
                if (!via.isEmpty() &&
                    ui::showMessage(ui::MsgKind::Information,
                                    QStringLiteral("Item já lançado na conta. Deseja cobrar na Via ") + via + QLatin1Char('?'),
                                    ui::Buttons::YesNo) == ui::Answer::Yes) {
                    regra::poe(it, "VIA", via);
                    escolhida = true;
                }
                if (!escolhida)
                    regra::poe(it, "VIA",
                          ui::showMessage(ui::MsgKind::Information,
                                          QStringLiteral("Item já lançado na conta. Deseja cobrar na Via 1?"),
                                          ui::Buttons::YesNo) == ui::Answer::Yes
                              ? QStringLiteral("1")
                              : QStringLiteral("0"));
            } else {
                regra::poe(it, "VIA", QStringLiteral("0"));
            }
        } else if (!tomografia &&
                   ja.abre({{"CPS", regra::num(cab, "CODIGOCPS")}, {"TIPO", tipoServico}, {"QUALQUER", 0}, {"COD", codigo}})) {
            if (ui::showMessage(ui::MsgKind::Information,
                                QStringLiteral("Item já lançado na conta. Deseja lançar mesmo assim?"),
                                ui::Buttons::YesNo) != ui::Answer::Yes) {
                // Declining drops the new line altogether; the abort then stops the rule from
                // writing to it.
                it->cancel();
                db::abort();
            }
        }
    }

    // 15. Film.
    const double filme = !e.saudePublica && !m_servicoAtual.value(QStringLiteral("A_FILME")).isNull()
                             ? ppN(m_servicoAtual, "A_FILME") * ValorFilmeProcedimento(codigo)
                             : 0.0;
    // Written before the pricing because ajustesFinais takes this amount out of VALOR before
    // applying its percentages.
    regra::poe(it, "A_FILME", filme);
    ppRastro("Insere Filme");
    w_FilmeAnt = filme;
    rw_Filme = filme;

    // 16. Services the insurer blocks or authorises.
    ComandoPreparado& bloq = cmd(QStringLiteral(
        "SELECT FIRST 1 OBSERVACAO, CODIGOAMB1, CODIGOAMB2, AUTORIZA, AMB, EMG FROM SERVCONVENIO WHERE CONVENIO = :CONVENIO "
        "AND CODIGOAMB1 <= :COD AND CODIGOAMB2 >= :COD"));
    if (bloq.abre({{"CONVENIO", convenio}, {"COD", codigo}})) {
        const QString autoriza = bloq.texto(QStringLiteral("AUTORIZA"));
        // The kind of attendance picks the column; for kinds other than 1 and 2 the text is empty
        // and just AUTORIZA decides.
        const QString doTipo = e.tipoPla == 1   ? bloq.texto(QStringLiteral("AMB"))
                               : e.tipoPla == 2 ? bloq.texto(QStringLiteral("EMG"))
                                                : QString();
        const QString observacao = bloq.texto(QStringLiteral("OBSERVACAO"));
        // Must be tested before the next case: "X" with "N" refuses the item, while "N" with any
        // other AUTORIZA lets it in with COBRAR "B".
        if (autoriza == QLatin1String("X") && doTipo == QLatin1String("N"))
            regra::recusa(ui::MsgKind::Warning, QStringLiteral("Procedimento não autorizado para esse convênio, verificar serviços "
                                                          "bloqueados no cadastro do convênio."));
        if (autoriza == QLatin1String("B") || doTipo == QLatin1String("N")) {
            regra::poe(it, "COBRAR", QStringLiteral("B"));
            ui::warning(QStringLiteral("Procedimento não autorizado para esse convênio. Caso deseje liberar\rFavor ir para "
                                       "Cadastro de Convênio, ABA-Atendimento\rAba-Servicos Autorizados Bloqueados"));
        } else if (autoriza == QLatin1String("S") && !d.Recalculo) {
            ui::warning(regra::tx(it, "NOMEPROCEDIMENTO") + QStringLiteral("\rPrecisa Solicitar Autorização Previa"));
        } else if (autoriza == QLatin1String("O") && regra::nulo(cab, "AUTORIZA")) {
            // "O" demands that the attendance's own AUTORIZA be filled; otherwise the line is
            // cancelled.
            ui::warning(QStringLiteral("Precisa preencher o campo de Autorização (Aba Outras Informações) para esse "
                                       "procedimento"));
            it->cancel();
            db::abort();
        }
        // Shown in addition to the warnings above, once the item has not been refused.
        if (!observacao.isEmpty()) ui::warning(QStringLiteral("Mensagem Importante\r") + observacao);
    }

    // 17. The insurer's emergency charging rule of the service.
    if (e.tipoPla == 2) {
        // Joined by code instead of by service number, so a rule set for the code in one table
        // also holds for the same code in another.
        ComandoPreparado& emerg = cmd(QStringLiteral(
            "SELECT FIRST 1 C.EMERG FROM CONVSERVICOS C INNER JOIN SERVICOS S ON (C.CODIGOSERV = S.CODIGOSERV) WHERE "
            "C.CONVENIO = :CONVENIO AND S.A_CODAMB = :COD"));
        if (emerg.abre({{"CONVENIO", convenio}, {"COD", codigo}})) {
            // This local does not hide the namespace of the same name: before `::` C++ looks up
            // just namespaces and types, so regra::recusa still works.
            const QString regra = emerg.texto(QStringLiteral("EMERG"));
            if (regra == QLatin1String("X"))
                regra::recusa(ui::MsgKind::Error,
                         QStringLiteral("Procedimento não autorizado a entrar na conta de emergência, \rconforme "
                                        "configuração de cobranças especiais do convênio setado\rpara (X) pelo Faturamento."));
            // Overwrites what step 16 put in COBRAR; any other letter leaves it alone.
            if (regra == QLatin1String("S") || regra == QLatin1String("N") || regra == QLatin1String("B"))
                regra::poe(it, "COBRAR", regra);
        }
    }

    // 18. Value.
    precificaItem(e);

    // 19. Not charged.
    if (ppS(m_servicoAtual, "TIPOPROC") == QLatin1String("E")) regra::poe(it, "COBRAR", QStringLiteral("N"));

    // 20. Professional restricted to some codes.
    ComandoPreparado& trava = cmd(QStringLiteral("SELECT TRAVAPROC FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
    const int medicoItem = regra::inteiro(it, "A_MEDICOS");
    if (trava.abre({{"MEDICO", medicoItem}}) && trava.texto(QStringLiteral("TRAVAPROC")) == QLatin1String("S")) {
        ComandoPreparado& pode = cmd(QStringLiteral(
            "SELECT FIRST 1 1 AS PODE FROM DEFPROF WHERE A_MEDICOS = :MEDICO AND A_CODAMB1 <= :COD AND A_CODAMB2 >= :COD"));
        // No range of codes covering this one counts as a restriction, also when the professional
        // has no ranges at all.
        if (!pode.abre({{"MEDICO", medicoItem}, {"COD", codigo}})) {
            ui::information(QStringLiteral("O profissional tem restrição de atendimento para esse procedimento."));
            const int padrao = regra::inteiro(DadosEmpresa()->Empresas, "A_MEDICO");
            // The item is kept but passes to the company's default professional, or to none. This
            // happens before step 21, so that step looks up the own price of the replacement.
            regra::poe(it, "A_MEDICOS", padrao >= 1 ? QVariant(padrao) : QVariant());
        }
    }

    // 21. Inflation, plan and the professional's own price.
    ajustesFinais(e);

    // 22. Emergency charged only in packages.
    if (LeParametro(QStringLiteral("CobrarSomentePacote")) == QLatin1String("S") &&
        regra::tx(cv, "PACOTEEMG") == QLatin1String("S") && e.tipoPla == 2)
        regra::poe(it, "COBRAR", QStringLiteral("N"));

    // 23. The plan's range of codes.
    if (!regra::tx(cab, "PLANO").isEmpty()) {
        ComandoPreparado& plano = cmd(QStringLiteral(
            "SELECT DESCRICAO, CODAMB_INI, CODAMB_FIM, AMBULATORIO, EMERGENCIA, PERCENTUALPLANO FROM CONVPLANO WHERE "
            "CODIGO = :PLANO AND CONVENIO = :CONVENIO"));
        if (plano.abre({{"PLANO", regra::inteiro(cab, "PLANO")}, {"CONVENIO", convenio}})) {
            const QString ini = plano.texto(QStringLiteral("CODAMB_INI")).trimmed();
            const QString fim = plano.texto(QStringLiteral("CODAMB_FIM")).trimmed();
            // The range applies just when both ends are filled.
            if (!ini.isEmpty() && !fim.isEmpty()) {
                // Compared as numbers, so leading zeros do not count: "00010014" is 10014.
                const qlonglong n = codigo.toLongLong();
                if (n < ini.toLongLong() || n > fim.toLongLong()) {
                    ui::error(QStringLiteral("Código AMB fora do escopo de cobrança, para o plano ") +
                              plano.texto(QStringLiteral("DESCRICAO")) +
                              QStringLiteral("!\rPara este plano somente são válidos códigos na faixa entre: ") + ini +
                              QStringLiteral(" e ") + fim);
                    it->cancel();
                    db::abort();
                }
            }
        }
    }
    ppRastro("Validação do Código AMB Terminada");
}

// ---------------------------------------------------------------- value

namespace {

int ppMoedaPorTipo(db::Query* cv, const QString& tipo, const QString& codigo)
{
    // Returns the insurer's currency number for the service. The order of the tests matters: types
    // S, H, V, N and C are settled before any range of codes, and a type "E" code in the 32
    // million range takes MOETABEXAME, because its type is tested before that range.
    auto faixa = [&codigo](const char* a, const char* b) { return core::CodigoNaFaixa(codigo, QLatin1String(a), QLatin1String(b)); };
    // An insurer without a currency for type "S" uses the one of its fees.
    if (tipo == QLatin1String("S")) return regra::inteiro(cv, "MOETABFISIO") != 0 ? regra::inteiro(cv, "MOETABFISIO") : regra::inteiro(cv, "MOETABHON");
    if (tipo == QLatin1String("H") || tipo == QLatin1String("V") || tipo == QLatin1String("N") || tipo == QLatin1String("C"))
        return regra::inteiro(cv, "MOETABHON");
    if (faixa("28000000", "28999999") || faixa("31000000", "31999999") || faixa("20010010", "22010130"))
        return regra::inteiro(cv, "MOETABEXAME");
    if (tipo == QLatin1String("E") || tipo == QLatin1String("P") || tipo == QLatin1String("U") || tipo == QLatin1String("O"))
        return regra::inteiro(cv, "MOETABEXAME");
    if (tipo == QLatin1String("Q")) return regra::inteiro(cv, "MOEDATABTOM");
    if (faixa("32000000", "32999999") || faixa("33000000", "33999999") || tipo == QLatin1String("R"))
        return regra::inteiro(cv, "MOETABRX");
    // Anything not classified above also uses the currency of the fees.
    return regra::inteiro(cv, "MOETABHON");
}

// Factor of the older per-insurer formulas 1, 8 and 9.
double ppFatorFormula(int formula, const QString& produto, const QString& codigo, const QDate& dia)
{
    auto faixa = [&codigo](const char* a, const char* b) { return core::CodigoNaFaixa(codigo, QLatin1String(a), QLatin1String(b)); };
    const bool consulta = codigo == QLatin1String("01010014") || codigo == QLatin1String("00010014") ||
                          codigo == QLatin1String("00010022");
    double fator = 1;
    // These formulas need a plan product and a line dated after the start day; on the day itself
    // the factor is still 1.
    if ((formula == 8 || formula == 9) && !produto.trimmed().isEmpty() &&
        dia > (formula == 8 ? QDate(2003, 6, 30) : QDate(2003, 7, 31))) {
        if (consulta) fator = 1.1905;
        // Formula 9 covers less than formula 8 here: code 32010010 gets 1.0714 under 8 and stays
        // at 1 under 9. The next line differs in the same way for codes starting with 35.
        const bool raio = formula == 9 ? faixa("29000000", "32000000") : faixa("29000000", "32999999");
        const bool f35 = formula == 9 ? codigo == QLatin1String("35000000") : faixa("35000000", "35999999");
        if (faixa("00020000", "00049999") || faixa("15010000", "17019999") || faixa("39010000", "56149999") ||
            faixa("19000000", "24999999") || faixa("26000000", "27999999") || raio || f35)
            fator = 1.0714;
    }
    if (formula == 1) {
        // Products that keep a factor of 1 under formula 1. An empty product is not among them, so
        // it gets the factors below.
        static const QStringList mantem = QStringLiteral(
            "101 102 103 132 133 152 153 182 183 192 193 301 302 303 312 313 314 315 318 322 325 342 345 612 613 622 625 "
            "642 645 830 831 832 833 834 836 837 838 839 840 841 842").split(QLatin1Char(' '));
        if (!mantem.contains(produto.trimmed())) {
            if (dia > QDate(2003, 7, 31)) {
                // Each later match replaces the factor instead of multiplying it, so from the
                // second start day on 1.0322 takes the place of 1.235.
                if (consulta) fator = 1.235;
                if (faixa("00020000", "00049999") || faixa("15010000", "17019999") || faixa("39010000", "56149999"))
                    fator = 1.1111;
                if (faixa("19000000", "36019999")) fator = 1.07407;
            }
            if (dia > QDate(2004, 1, 31) && consulta) fator = 1.0322;
        }
    }
    return fator;
}

}  // namespace

void TPrecoProcedimento::precificaItem(Estado& e)
{
    using namespace Arquivos;
    // Fixes the currency and the route first, then takes the first price that applies: the fixed
    // consultation price, the insurer's special price, a rate, or the units of the fee table.
    // VALOR is for a quantity of 1. The fee lines are raised from it at the end.
    db::DataSet* it = DadosConta()->CPS2;
    db::DataSet* cab = DadosAtendimento()->CPS1;
    db::Query* cv = DadosConvenios()->Convenio;
    const QVariantMap& sv = m_servicoAtual;
    const QString& codigo = e.codigo;
    const QDate dia = regra::campo(it, "DATA")->asDateTime().date();
    const QString tipoServico = ppS(sv, "A_TIPO");
    const int convenio = regra::inteiro(cv, "CONVENIO");

    // V1. Currency of the service's units.
    int moeda = 0;
    // These insurers and companies use currency 1 whatever the service or the professional says.
    if (e.grupo == 10 || regra::tx(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("3")) {
        moeda = 1;
    } else {
        // Empty dates leave the period open at that end. Kind 2 needs EME "S"; every other kind
        // goes by AMB.
        ComandoPreparado& prof = cmd(QStringLiteral(
            "SELECT FIRST 1 MOEDA FROM DEFPROF4 WHERE A_MEDICOS = :MEDICO AND CONVENIO = :CONVENIO AND MOEDA IS NOT NULL "
            "AND ((INICIO <= :DIA) OR (INICIO IS NULL)) AND ((FIM >= :DIA) OR (FIM IS NULL)) AND "
            "((:EMERGENCIA = 1 AND EME = 'S') OR (:EMERGENCIA = 0 AND AMB = 'S'))"));
        if (prof.abre({{"MEDICO", regra::inteiro(it, "A_MEDICOS")},
                       {"CONVENIO", convenio},
                       {"DIA", QDateTime(dia, QTime(0, 0))},
                       {"EMERGENCIA", e.tipoPla == 2 ? 1 : 0}}) &&
            tipoServico != QLatin1String("T")) {
            moeda = prof.valor(QStringLiteral("MOEDA")).toInt();
        } else {
            // Later assignments win: the currency by type, then the rates currency for a rate,
            // then a mixed table's own currency for kind 1 or 2.
            moeda = ppMoedaPorTipo(cv, tipoServico, ppS(sv, "A_CODAMB"));
            if (!e.mista && e.tipoTabela == QLatin1String("T")) moeda = regra::inteiro(cv, "MOETABTAXA");
            if (e.mista && e.tipoPla == 1 && !e.moedaAmb.isEmpty()) moeda = e.moedaAmb.toInt();
            if (e.mista && e.tipoPla == 2 && !e.moedaEme.isEmpty()) moeda = e.moedaEme.toInt();
        }
    }

    // V2. Prior authorisation.
    if (ppS(sv, "AUTORIZACAO") == QLatin1String("S"))
        ui::warning(QStringLiteral("Procedimento necessita de Autorização Prévia \rdo Convênio: ") + regra::tx(cv, "A_NOME"));

    // V3. Access route. A route the table does not know would price the item
    // at zero: it is refused instead.
    const QString textoVia = regra::tx(it, "VIA");
    const auto percentual = core::PercentualVia(textoVia, e.saudePublica,
                                                LeParametro(QStringLiteral("CalculoViaAcessoCbhpm")) == QLatin1String("S"));
    if (!percentual)
        regra::recusa(ui::MsgKind::Error,
                 QStringLiteral("Via de acesso inválida: \"%1\".\rInforme 0, 1, 2, 3 ou 4, ou deixe em branco.").arg(textoVia));
    // The table gives a percentage: 50 becomes 0.5.
    const double via = *percentual / 100;
    e.via = via;
    ppRastro("Colocou Via");

    const bool temCbhpm = regra::inteiro(cv, "TABCBHPM") != 0;
    // The urgency routine gets 3 in place of the fee table's number when the insurer has a CBHPM
    // table.
    const int tabelaUrgencia = temCbhpm ? 3 : regra::inteiro(cv, "TABHON");
    // Just "N" excludes the service from the urgency surcharge; an empty DHE allows it.
    const bool dheServico = ppS(sv, "DHE") != QLatin1String("N");
    const QString tipoItem = regra::tx(it, "A_TIPO");
    const double ch = ppN(sv, "CH"), co = ppN(sv, "CO");
    const QString bradesco = LeParametro(QStringLiteral("Bradesco30_DHE"));

    ComandoPreparado& precos = cmd(QStringLiteral(
        "SELECT FIRST 1 A_QUANTIDA FROM PRECOS WHERE CONVENIO = :CONVENIO AND A_CODIGOAMB = :COD ORDER BY INDICE DESC"));
    // Of several special prices for the code, the one with the highest INDICE is used.
    e.temPrecoEspecial = precos.abre({{"CONVENIO", convenio}, {"COD", codigo}});
    const double precoEspecial = e.temPrecoEspecial ? precos.numero(QStringLiteral("A_QUANTIDA")) : 0.0;

    ComandoPreparado& plano = cmd(QStringLiteral(
        "SELECT DESCRICAO, CODAMB_INI, CODAMB_FIM, AMBULATORIO, EMERGENCIA, PERCENTUALPLANO FROM CONVPLANO WHERE "
        "CODIGO = :PLANO AND CONVENIO = :CONVENIO"));
    // The plan is looked up just when the attendance has one; its two prices otherwise stay 0 and
    // the insurer's apply.
    const bool temPlano = !regra::tx(cab, "PLANO").isEmpty() && plano.abre({{"PLANO", regra::inteiro(cab, "PLANO")}, {"CONVENIO", convenio}});
    const double planoAmb = temPlano ? plano.numero(QStringLiteral("AMBULATORIO")) : 0.0;
    const double planoEme = temPlano ? plano.numero(QStringLiteral("EMERGENCIA")) : 0.0;

    const double consulta = regra::num(cv, "CONSULTA"), consulta1 = regra::num(cv, "CONSULTA1");
    // Rounded to a whole number before the test, so a price of 0.40 counts as not filled.
    const bool temConsulta = std::round(consulta) != 0 || std::round(consulta1) != 0;
    bool casoTabela = false, casoPrincipal = false, casoTaxa = false;
    double urgencia = 1;
    // Sets QUANTIDADE to 1, so a branch that needs the typed quantity must read it before calling
    // this.
    const auto gravaBase = [&](double quantida, int codMoe) {
        regra::poe(it, "A_QUANTIDA", quantida);
        regra::poe(it, "A_CODMOE", codMoe);
        regra::poe(it, "QUANTIDADE", 1);
    };
    const auto semMoeda = [&](const QString& texto) -> double {
        double valor = 0;
        // Refused instead of going on with 0, which would store the item without a value.
        if (!valorMoeda(moeda, dia, valor)) regra::recusa(ui::MsgKind::Warning, texto);
        return valor;
    };
    const auto filmeDoItem = [&]() -> double {
        if (e.grupo == 10 || sv.value(QStringLiteral("A_FILME")).isNull()) return 0.0;
        return ppN(sv, "A_FILME") * ValorFilmeProcedimento(codigo);
    };
    const auto exigeChb = [&](const QString& texto) {
        // An empty CHB matches no size row, so the size part of the CBHPM value would silently be
        // 0.
        if (ppS(sv, "CHB").trimmed().isEmpty()) regra::recusa(ui::MsgKind::Error, texto);
    };
    const int formula = regra::inteiro(cv, "FORMULA");

    if (formula != 1 && formula != 8 && formula != 9) {
        // V5. Main path.
        if (temConsulta && !e.precoTabelaProf && ppCodigoConsulta(ppS(sv, "A_CODAMB"))) {
            // The fixed price gets the urgency factor for kind 2 only, for two codes or lines of
            // type "B". Groups 2 and 18 are left out when their setting is "S".
            if (dheServico && (bradesco != QLatin1String("S") || (e.grupo != 2 && e.grupo != 18)) && e.tipoPla == 2 &&
                (codigo == QLatin1String("00010014") || codigo == QLatin1String("10101012") || tipoItem == QLatin1String("B")) &&
                regra::tx(cv, "ADCAMB") != QLatin1String("N"))
                urgencia = FatorUrgencia(tabelaUrgencia);
            double precoQ, precoV;
            if (e.tipoPla == 1) {
                precoQ = temPlano && std::round(planoAmb) != 0 ? planoAmb : consulta;
                precoV = temPlano && planoAmb != 0 ? planoAmb : consulta;
            } else {
                precoQ = precoV = temPlano && std::round(planoEme) != 0 ? planoEme : consulta1;
            }
            // Read before gravaBase resets it. A price of 80 with quantity 2, urgency 1.3 and a
            // full route gives A_QUANTIDA 208 and VALOR 104.
            const int quantidade = regra::inteiro(it, "QUANTIDADE");
            gravaBase(precoQ * quantidade * urgencia * via, 1);
            regra::poe(it, "VALOR", core::R2(precoV * urgencia * via));
        } else if (e.temPrecoEspecial) {
            if (e.grupo != 10 && dheServico) urgencia = FatorUrgencia(tabelaUrgencia);
            // A_QUANTIDA keeps the bare special price; urgency and route enter just VALOR.
            gravaBase(precoEspecial, 1);
            regra::poe(it, "VALOR", core::R2(precoEspecial * urgencia * via));
        } else if (e.tipoTabela != QLatin1String("H")) {
            const double valorMoeda = semMoeda(QStringLiteral("Moeda do Preço sem Valor - 1"));
            gravaBase(ch + co, moeda);
            regra::poe(it, "VALOR", core::R2((ch + co) * valorMoeda * via));
            // Marks a rate: DHE is then written as "N", and no fee lines are raised.
            casoTaxa = true;
        } else {
            const double valorMoeda = semMoeda(QStringLiteral("Moeda Inexistente ou s/ preço para data Selecionada"));
            gravaBase(ch + co, moeda);
            double filme = 0;
            if (e.grupo != 10) {
                if (dheServico) urgencia = FatorUrgencia(tabelaUrgencia);
                filme = filmeDoItem();
            }
            if (temCbhpm || e.precoCbhpm) {
                exigeChb(QStringLiteral("Atenção! Na Tabela do convenio de honorarios que é do Tipo CBHPM\ro procedimento esta "
                                        "com a coluna CHB está vazia\rFavor preencher o campo para continar a cobrança"));
                // With this setting at "S" the route is left out of the CBHPM value. The film is
                // added after urgency and route, so neither changes it.
                const double rota = LeParametro(QStringLiteral("cbhpmcalc70")) == QLatin1String("S") ? 1.0 : via;
                regra::poe(it, "VALOR", core::R2(CalcValorCBH() * urgencia * rota + filme));
            } else {
                // Urgency raises CH but not CO. CH 100, CO 20, urgency 1.3, currency 0.5, full
                // route and film 4 give (130 + 20) * 0.5 + 4 = 79.
                regra::poe(it, "VALOR", core::R2((ch * urgencia + co) * core::R4(valorMoeda) * via + filme));
                // For these groups the value is written again without the surcharge. The urgency
                // variable keeps its factor, so the line is still marked DHE "S" below.
                if (urgencia > 1 && (e.grupo == 2 || e.grupo == 18) && e.tipoPla == 2 &&
                    (codigo == QLatin1String("00010014") || codigo == QLatin1String("10101012") ||
                     tipoItem == QLatin1String("B") || tipoItem.isEmpty()) &&
                    (bradesco == QLatin1String("S") || bradesco.isEmpty()))
                    regra::poe(it, "VALOR", core::R2((ch + co) * core::R4(valorMoeda) * via + filme));
            }
            ValorLinhaComplementar = 0;
            if (e.tipoPla == 7) {
                // Kind 7 is priced by units even when the insurer works with CBHPM; this replaces
                // the value written above and is also kept for the complementary line.
                const double valor = core::R2((ch * urgencia + co) * valorMoeda * via + filme);
                regra::poe(it, "VALOR", valor);
                ValorLinhaComplementar = valor;
            }
            // casoTabela raises the assistant and instrumentador lines, casoPrincipal the
            // anaesthetist's. The older formulas set just the first.
            casoTabela = casoPrincipal = true;
        }
    } else {
        // V6. Older formulas.
        const double fator = ppFatorFormula(formula, regra::tx(cab, "PRODUTO"), codigo, dia);
        const bool consultaAntiga = codigo == QLatin1String("01010014") || codigo == QLatin1String("00010014") ||
                                    codigo == QLatin1String("00010022");
        if (consultaAntiga && (consulta != 0 || consulta1 != 0)) {
            if (regra::tx(cv, "ADCAMB") != QLatin1String("N")) urgencia = FatorUrgencia(tabelaUrgencia);
            const double preco = e.tipoPla == 1 ? consulta : consulta1;
            const int quantidade = regra::inteiro(it, "QUANTIDADE");
            gravaBase(preco * quantidade * urgencia * fator * via, 1);
            regra::poe(it, "VALOR", core::R2(preco * urgencia * fator * via));
        } else if (e.temPrecoEspecial) {
            urgencia = FatorUrgencia(tabelaUrgencia);
            gravaBase(precoEspecial, 1);
            regra::poe(it, "VALOR", core::R2(precoEspecial * urgencia * fator * via));
        } else if (e.tipoTabela != QLatin1String("H")) {
            // A rate uses the insurer's rates currency whatever V1 chose, and does not get the
            // formula's factor.
            moeda = regra::inteiro(cv, "MOETABTAXA");
            const double valorMoeda = semMoeda(QStringLiteral("Moeda do Preço sem Valor - 3"));
            gravaBase(ch + co, moeda);
            regra::poe(it, "VALOR", core::R2((ch + co) * valorMoeda * via));
            casoTaxa = true;
        } else {
            const double valorMoeda = semMoeda(QStringLiteral("Moeda do Preço sem Valor - 2"));
            gravaBase(ch + co, regra::inteiro(cv, "MOETABHON"));
            if (dheServico) urgencia = FatorUrgencia(tabelaUrgencia);
            const double filme = filmeDoItem();
            // The formula's factor multiplies the unit price but not the film, and is not part of
            // the CBHPM value in the other branch.
            if (!temCbhpm) {
                regra::poe(it, "VALOR", core::R2((ch * urgencia + co) * fator * valorMoeda * via + filme));
            } else {
                exigeChb(QStringLiteral("Atenção! Na Tabela do convenio de honorarios que é do Tipo CBHPM\ro procedimento esta "
                                        "com a coluna CBH está vazia\rFavor preencher o campo para continar a cobrança"));
                regra::poe(it, "VALOR", core::R2(CalcValorCBH() * urgencia * via + filme));
            }
            casoTabela = true;
        }
    }
    // Handed on to ajustesFinais, which applies the same urgency to the professional's own price.
    e.urgencia = urgencia;

    ppRastro("Insere preço");

    // V7. Bookkeeping and pending fee lines.
    const double valor = regra::num(it, "VALOR");
    // Quantity and value as priced, for quantity 1, kept for the line's other rules to compare and
    // multiply with.
    w_QuantAnt = regra::inteiro(it, "QUANTIDADE");
    w_ValorAnt = rw_Valor = valor;
    regra::poe(it, "DHE", !casoTaxa && urgencia > 1 ? QStringLiteral("S") : QStringLiteral("N"));
    if (DadosTabelas()->Servicos && DadosTabelas()->Servicos->active()) {
        // Only a window that shows the service reads it; nobody else needs
        // the list reopened for every item.
        DadosTabelas()->Servicos->close();
        // Replaces one line of the dataset's SQL by its index, so the WHERE clause has to stay on
        // that line of the select.
        DadosTabelas()->Servicos->setSqlLine(1, QStringLiteral("WHERE CODIGOSERV = %1").arg(regra::inteiro(it, "CODIGOSERV")));
        DadosTabelas()->Servicos->open();
    }
    // Only what this item raises makes the lines its own.
    bool marcou = false;
    if (casoTabela) {
        // Fees come from VALOR as it is now, before ajustesFinais changes it. VALOR 1000 with
        // A_AUXILIO 2 raises 300 and 200; a third assistant would get 200.
        const int aux = static_cast<int>(ppN(sv, "A_AUXILIO"));
        // Marking here is enough for all three assistants, since the second and third imply the
        // first.
        if (aux >= 1) LancaAuxiliar1 = 1, ValorAuxiliar1 = valor * 0.3, CodigoProcedimentoOrigem = codigo, marcou = true;
        if (aux >= 2) LancaAuxiliar2 = 1, ValorAuxiliar2 = valor * 0.2, CodigoProcedimentoOrigem = codigo;
        if (aux >= 3) LancaAuxiliar3 = 1, ValorAuxiliar3 = valor * 0.2, CodigoProcedimentoOrigem = codigo;
        if (ppN(sv, "A_PORTE") > 3)
            LancaInstrumentador = 1, ValorInstrumentador = valor * 0.1, CodigoProcedimentoOrigem = codigo, marcou = true;
    }
    if (casoPrincipal) {
        if (!ppCodigoAuxiliar(codigo)) {
            // The outpatient anaesthetist's size comes from A_PORTE; 0 or less means no line.
            const int porte = static_cast<int>(ppN(sv, "A_PORTE"));
            PorteAnestesista = static_cast<short>(porte > 0 ? porte : 0);
            if (porte > 0) CodigoProcedimentoOrigem = codigo, marcou = true;
        }
        // For kind 7 this replaces the 10 percent set above: 30 percent of the CH units, already
        // from an A_PORTE above 0.
        if (e.tipoPla == 7 && ppN(sv, "A_PORTE") > 0) LancaInstrumentador = 1, ValorInstrumentador = ch * 0.3, marcou = true;
    }
    // Lets the next validation of this unsaved item clear what it raised, while lines raised by
    // another item are left alone.
    if (marcou || ValorLinhaComplementar > 0) m_pendentesDoItem = true;
}

void TPrecoProcedimento::ajustesFinais(Estado& e)
{
    // Three adjustments in a fixed order: inflation, the plan's percentage on top of it, and the
    // professional's own price, which replaces both. w_ValorAnt follows each change; rw_Valor
    // keeps the value from before them.
    db::DataSet* it = DadosConta()->CPS2;
    db::Query* cv = DadosConvenios()->Convenio;
    const int convenio = regra::inteiro(cv, "CONVENIO");
    // An insurer with a CBHPM table already got its inflation inside CalcValorCBH, and a special
    // price is charged as agreed.
    if (!e.saudePublica && regra::inteiro(cv, "TABCBHPM") == 0 && !e.temPrecoEspecial) {
        ComandoPreparado& infl = cmd(QStringLiteral(
            "SELECT FIRST 1 INFLACAO FROM CONVENIOINFLACAO WHERE CONVENIO = :CONVENIO AND A_CODAMB1 <= :COD AND "
            "A_CODAMB2 >= :COD"));
        if (infl.abre({{"CONVENIO", convenio}, {"COD", e.codigo}})) {
            // The film is taken out and put back, so the percentage does not raise it: VALOR 110
            // with film 10 and 5 percent gives 115.
            const double filme = regra::num(it, "A_FILME");
            regra::poe(it, "VALOR", (regra::num(it, "VALOR") - filme) * (1 + infl.numero(QStringLiteral("INFLACAO")) / 100) + filme);
            w_ValorAnt = regra::num(it, "VALOR");
        }
    }
    if (!regra::tx(DadosAtendimento()->CPS1, "PLANO").isEmpty()) {
        ComandoPreparado& plano = cmd(QStringLiteral(
            "SELECT DESCRICAO, CODAMB_INI, CODAMB_FIM, AMBULATORIO, EMERGENCIA, PERCENTUALPLANO FROM CONVPLANO WHERE "
            "CODIGO = :PLANO AND CONVENIO = :CONVENIO"));
        if (plano.abre({{"PLANO", regra::inteiro(DadosAtendimento()->CPS1, "PLANO")}, {"CONVENIO", convenio}}) &&
            plano.numero(QStringLiteral("PERCENTUALPLANO")) != 0) {
            const double filme = regra::num(it, "A_FILME");
            // Works on the value after inflation. From 115 with film 10, a plan percentage of -10
            // gives 105 * 0.9 + 10 = 104.50.
            regra::poe(it, "VALOR",
                  (regra::num(it, "VALOR") - filme) * (plano.numero(QStringLiteral("PERCENTUALPLANO")) / 100 + 1) + filme);
            w_ValorAnt = regra::num(it, "VALOR");
        }
    }
    if (!e.saudePublica) {
        // Prices below 0.01 count as not set, so an empty or zero row does not wipe out the value.
        ComandoPreparado& prof = cmd(QStringLiteral(
            "SELECT FIRST 1 VALOR FROM PRECOMEDICOCONV WHERE CONVENIO = :CONVENIO AND A_MEDICOS = :MEDICO AND CODIGOAMB = "
            ":COD AND VALOR >= 0.01"));
        if (prof.abre({{"CONVENIO", convenio}, {"MEDICO", regra::inteiro(it, "A_MEDICOS")}, {"COD", e.codigo}})) {
            const double urgencia = e.urgencia == 0 ? 1.0 : e.urgencia;
            // Replaces the whole value, film and percentages included; just urgency and route
            // still apply. A price of 200 with urgency 1.3 and route 0.5 gives 130.
            regra::poe(it, "VALOR", prof.numero(QStringLiteral("VALOR")) * urgencia * e.via);
            w_ValorAnt = regra::num(it, "VALOR");
        }
    }
}
