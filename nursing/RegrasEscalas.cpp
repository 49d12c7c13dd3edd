/*
 * Scores and classifies nursing assessment scales, and supplies the texts, colours and SQL
 * conditions that go with them. Most functions are pure: a total goes in and a label or colour
 * number comes out, with limits tested in order so that the first match wins. The NEWS functions
 * score each measurement, add the points and then choose a class, while the TEV functions add
 * weights from a factor table according to a caller's test of each column name. Several limits are
 * repeated in a label function and its colour or advice counterpart, and these must change
 * together.
 */
#include "nursing/RegrasEscalas.h"

#include <QtCore/QLatin1String>

namespace escalas {

// The prefix replaces both %1 marks and must bring its own dot: "E." gives E.TIPO and E.XOPCAO01.
// Rows of TIPO 20 are divided between this condition and condicaoPews by whether XOPCAO01 is null,
// so no row satisfies both.
QString condicaoFlebite(const QString& prefixo)
{
    return QStringLiteral("WHERE (%1TIPO = 20) AND (%1XOPCAO01 IS NULL) ").arg(prefixo);
}

QString condicaoPews(const QString& prefixo)
{
    // The outer parentheses keep the OR together when a caller appends further AND conditions;
    // without them an added AND would bind to the second half only.
    return QStringLiteral("WHERE ((%1TIPO = 27) OR (%1TIPO = 20 AND %1XOPCAO01 IS NOT NULL)) ").arg(prefixo);
}

// One missing item makes the whole sum missing, so a partial total is never mistaken for a
// complete one. An empty list sums to 0.
std::optional<int> somaNula(const QList<std::optional<int>>& itens)
{
    int soma = 0;
    for (const std::optional<int>& i : itens) {
        if (!i) return std::nullopt;
        soma += *i;
    }
    return soma;
}

// A lower total means a higher risk here, unlike the other risk scales below. Each test relies on
// the previous one having failed: 13 passes over the limit of 12 and falls under 14, "Risco
// moderado".
QString classeBraden(int total)
{
    if (total <= 9) return QStringLiteral("Risco muito elevado");
    if (total <= 12) return QStringLiteral("Risco elevado");
    if (total <= 14) return QStringLiteral("Risco moderado");
    if (total <= 18) return QStringLiteral("Risco leve");
    return QStringLiteral("Sem Risco");
}

// Tested from the top down: 6 is already high, 5 and 3 are moderate, 2 is low.
QString classeNix(int total)
{
    if (total >= 6) return QStringLiteral("Risco Alto");
    if (total >= 3) return QStringLiteral("Risco Moderado");
    return QStringLiteral("Risco Baixo");
}

// Both limits belong to the lower class: 24 is still low and 50 still medium.
QString classeMorse(int total)
{
    if (total <= 24) return QStringLiteral("Baixo Risco");
    if (total <= 50) return QStringLiteral("Médio Risco");
    return QStringLiteral("Alto Risco");
}

QString classeQuedaPediatrica(int total)
{
    if (total <= 7) return QStringLiteral("Baixo Risco de Queda");
    if (total <= 14) return QStringLiteral("Risco Moderado de Queda");
    if (total <= 21) return QStringLiteral("Alto Risco de Queda");
    return QStringLiteral("Risco Muito Alto de Queda");
}

// Uses the same limits as classeQuedaPediatrica (7, 14 and 21), so that label and colour agree;
// change both together.
int corQuedaPediatrica(int total)
{
    if (total <= 7) return 14022342;
    if (total <= 14) return 13369084;
    if (total <= 21) return 14155479;
    return 3158213;
}

// Compares text, not a number: only exactly "0" means no risk, and an empty text gives "Com
// Risco".
QString riscoSimNao(const QString& resultado)
{
    return resultado == QLatin1String("0") ? QStringLiteral("Sem Risco") : QStringLiteral("Com Risco");
}

// Points rise on both sides of the normal band, so their order is not monotonic: 8 gives 3, 11
// gives 1, 20 gives 0, 24 gives 2 and 25 gives 3.
int pontosNewsFr(double v)
{
    if (v <= 8) return 3;
    if (v <= 11) return 1;
    if (v <= 20) return 0;
    if (v <= 24) return 2;
    return 3;
}

// Only low values score; above 95 there are no points. A value between whole numbers falls in the
// next band up, so 91.5 gives 2.
int pontosNewsSo2(double v)
{
    if (v <= 91) return 3;
    if (v <= 93) return 2;
    if (v <= 95) return 1;
    return 0;
}

// Expects whole degrees with decimals, not the tenths held in MedidasNews. The upper limits are
// inclusive: 38.0 gives 0 and 38.1 gives 1.
int pontosNewsTemperatura(double v)
{
    if (v <= 35.0) return 3;
    if (v <= 36.0) return 1;
    if (v <= 38.0) return 0;
    if (v <= 39.0) return 1;
    return 2;
}

// The band without points runs from above 110 up to 219; 220 jumps straight to 3.
int pontosNewsPas(double v)
{
    if (v <= 90) return 3;
    if (v <= 100) return 2;
    if (v <= 110) return 1;
    if (v <= 219) return 0;
    return 3;
}

int pontosNewsFc(double v)
{
    if (v <= 40) return 3;
    if (v <= 50) return 1;
    if (v <= 90) return 0;
    if (v <= 110) return 1;
    if (v <= 130) return 2;
    return 3;
}

// With nothing measured, the five banded measurements give 3 points each, a total of 15. Callers
// that must tell missing from low use totalNewsCompleto instead.
int totalNews(const MedidasNews& m)
{
    // An empty measurement counts as 0 and so falls in its lowest band.
    int t = pontosNewsFr(m.frequenciaRespiratoria.value_or(0)) + pontosNewsSo2(m.saturacao.value_or(0)) +
            pontosNewsTemperatura(m.temperaturaDecimos.value_or(0) / 10.0) + pontosNewsPas(m.sistolica.value_or(0)) +
            pontosNewsFc(m.frequenciaCardiaca.value_or(0));
    // The oxygen field already holds points and is added as it stands; when empty it adds nothing.
    if (m.oxigenio) t += *m.oxigenio;
    // Any non-zero state of consciousness is worth the same 3 points, whatever its value; empty
    // counts as 0.
    if (m.consciencia.value_or(0) != 0) t += 3;
    return t;
}

QString corNews(int total)
{
    if (total <= 0) return QStringLiteral("Azul");
    if (total <= 4) return QStringLiteral("Verde");
    if (total <= 6) return QStringLiteral("Laranja");
    return QStringLiteral("Vermelho");
}

// The limits are exclusive: 17 is minimal care, 18 already intermediate, and 35 intensive.
QString classeFugulin(int total)
{
    if (total < 18) return QStringLiteral("Cuidado mínimo");
    if (total < 23) return QStringLiteral("Cuidado intermediário");
    if (total < 28) return QStringLiteral("Cuidado alta dependência");
    if (total < 35) return QStringLiteral("Cuidado semi-intensivo");
    return QStringLiteral("Cuidado intensivo");
}

// Both ends of each band are tested because the scale has a lowest and a highest valid total: 10
// and 45 both give "Pontuacao invalida".
QString classeDinni(int total)
{
    if (total >= 11 && total <= 17) return QStringLiteral("Minimos");
    if (total >= 18 && total <= 23) return QStringLiteral("Intermediarios");
    if (total >= 24 && total <= 30) return QStringLiteral("Alta Dependencia");
    if (total >= 31 && total <= 36) return QStringLiteral("Cuidados Semi-Intensivos");
    if (total >= 37 && total <= 44) return QStringLiteral("Cuidados Intensivos");
    return QStringLiteral("Pontuacao invalida");
}

// Repeats the bands of classeDinni; -1 stands for no colour, exactly where that function reports
// an invalid total.
int corDinni(int total)
{
    if (total >= 11 && total <= 17) return 14022342;
    if (total >= 18 && total <= 23) return 13369084;
    if (total >= 24 && total <= 30) return 14155479;
    if (total >= 31 && total <= 36) return 8487420;
    if (total >= 37 && total <= 44) return 3158213;
    return -1;
}

// Tests presence, not value: a recorded 0 for oxygen or consciousness counts as measured.
bool newsCompleto(const MedidasNews& m)
{
    return m.frequenciaRespiratoria && m.saturacao && m.oxigenio && m.temperaturaDecimos && m.sistolica && m.frequenciaCardiaca &&
           m.consciencia;
}

// Unlike totalNews, which scores a gap as 0, this gives no total until all the measurements are
// present.
std::optional<int> totalNewsCompleto(const MedidasNews& m)
{
    if (!newsCompleto(m)) return std::nullopt;
    return totalNews(m);
}

QString incompletoNews() { return QStringLiteral("Incompleto"); }

QString classeNews(const MedidasNews& m)
{
    const std::optional<int> t = totalNewsCompleto(m);
    return t ? corNews(*t) : incompletoNews();
}

// Narrower bands than corNews: a total of 4 is "Verde" there but "Amarelo" here, and 5 is
// "Laranja" there but "Vermelho" here.
QString corPews(int total)
{
    if (total <= 0) return QStringLiteral("Azul");
    if (total <= 2) return QStringLiteral("Verde");
    if (total <= 4) return QStringLiteral("Amarelo");
    return QStringLiteral("Vermelho");
}

// Takes the same total as classeNews; only the bands that name the colour differ.
QString classePews(const MedidasNews& m)
{
    const std::optional<int> t = totalNewsCompleto(m);
    return t ? corPews(*t) : incompletoNews();
}

// Keyed by the exact texts of corNews and corPews; the middle classes of the two, "Laranja" and
// "Amarelo", share one background. Any other text, "Incompleto" included, gives -1.
int fundoClasseNews(const QString& classe)
{
    if (classe == QLatin1String("Azul")) return 16764260;
    if (classe == QLatin1String("Verde")) return 6285718;
    if (classe == QLatin1String("Laranja") || classe == QLatin1String("Amarelo")) return 4760831;
    if (classe == QLatin1String("Vermelho")) return 0x0000FF;
    return -1;
}

// Each row holds the column name handed to the caller's test, its weight and the text for display.
// Age is not listed, because pontosTevClinico adds it separately.
const QList<FatorTev>& fatoresTevClinico()
{
    static const QList<FatorTev> f = {
        {"INSUFICIENCIACR", 1, "Insuficiência cardíaca ou respiratória"},
        {"IAM_AVC", 1, "IAM ou AVC isquêmico (neste internamento)"},
        {"INFECCAO", 1, "Infecção aguda e/ou reumatológica"},
        {"OBESIDADE", 1, "Obesidade (IMC>30)"},
        {"HORMONIOTERAPIA", 1, "Hormonioterapia (contracepção oral ou terapia de reposição hormonal)"},
        {"TRAUMA", 2, "Trauma ou cirurgia recente (<1 mês)"},
        {"CANCER", 3, "Câncer em atividade e/ou tratamento Quimio/Radioterapia nos últimos 6 meses"},
        {"TEV_PREVIO", 3, "TEV prévia (excluindo trombose venosa superficial)"},
        {"MOBILIDADEREDUZIDA", 3,
         "Mobilidade reduzida (passa pelo menos metade do dia deitado ou sentado a beira do leito, excluir período de sono)"},
        {"TROMBOFILIA", 3, "Trombofilia conhecida"},
    };
    return f;
}

// Weights belong to this list and cannot be borrowed from the clinical one: CANCER and
// MOBILIDADEREDUZIDA count 2 here and 3 there. Age is again added outside the table.
const QList<FatorTev>& fatoresTevCirurgico()
{
    static const QList<FatorTev> f = {
        {"CIRURGIAGRANDE", 1, "Cirurgia maior prévia (grande porte) (<1m)"},
        {"DOENCAINFINTESTINAL", 1, "Doença inflamatória intestinal"},
        {"CIRURGIAPQPORTE", 1, "Cirurgia menor (pequeno porte)"},
        {"DOENCAPULMONARGRAVE", 1, "Doença pulmonar grave incluindo pneumonia (<1m)"},
        {"DPOC", 1, "DPOC"},
        {"EDEMAMMII", 1, "Edema de MMII"},
        {"GRAVIDEZEPOSPARTO", 1, "Gravidez e pós parto (<1m)"},
        {"HORMONIOTERAPIA", 1, "Hormonioterapia (contracepção oral ou terapia de reposição hormonal)"},
        {"IAM", 1, "IAM (neste internamento)"},
        {"ICC", 1, "Insuficiência cardíaca congestiva desconpensada (<1 mês)"},
        {"OBESIDADE", 1, "Obesidade"},
        {"ABORTO", 1, "Perda fetal / aborto"},
        {"SEPSE", 1, "Sepse (<1 mês)"},
        {"VARISES", 1, "Veias varicosas"},
        {"ARTROSCOPIA", 2, "Artroscopia"},
        {"CANCER", 2, "Câncer em atividade e/ou tratamento Quimio/Radioterapia nos últimos 6 meses"},
        {"CVC", 2, "Cateter venoso central"},
        {"CIRURGIAABERTA", 2, "Cirurgia aberta (>45 min)"},
        {"CIRURGIALAPAROSCOPICA", 2, "Cirurgia laparoscópica (>45 min)"},
        {"MOBILIDADEREDUZIDA", 2,
         "Mobilidade reduzida (passa pelo menos metade do dia deitado ou sentado a beira do leito, excluir período de sono)"},
        {"IMOBILIZACAOGESSADA", 2, "Imobilização gessada"},
        {"TEVPREVIO", 3, "História prévia de TEV"},
        {"TEVFAMILIAR", 3, "História familiar de TEV"},
        {"FATORVLEIDEN", 3, "Fator V de Leiden"},
        {"PROTOMBINA", 3, "Protombina 2020 10A"},
        {"ANTICOAGULANTE", 3, "Anticoagulante lúpico"},
        {"ANTICARDIOLIPINA", 3, "Anticardiolipina"},
        {"HOMOCISTEINA", 3, "Hiper-homocisteinemia"},
        {"TROBOCITOPENIA", 3, "Trombocitopenia heparina induzida"},
        {"TROMBOFILIAS", 3, "Outras trombofilias congênitas ou adquiridas"},
        {"AVC", 5, "AVC (1<m)"},
        {"ARTROPLASTIA", 5, "Artroplastia"},
        {"FRATURAQUADRIL", 5, "Fratura de Quadril / pelve"},
        {"POLITRAUMA", 5, "Politrauma"},
        {"TRM", 5, "Trauma raquimedular"},
    };
    return f;
}

// Some names end in CI (ANTICOAGULANTECI, ICCCI, INFECCAOCI) and so stay distinct from the factor
// columns ANTICOAGULANTE, ICC and INFECCAO. The caller's test receives nothing but the name, so a
// shared name would mix the two.
const QList<ContraIndicacao>& legendasContraIndicacao()
{
    static const QList<ContraIndicacao> c = {
        {"HEMORAGIA", 0, "Hemorragia ativa (úlcera péptica, trauma, tumor, etc.)"},
        {"PLAQUETAS", 0, "Contagem de Plaquetas <70.000/mm3"},
        {"ANTICOAGULANTECI", 0, "Paciente em uso de anticoagulante oral (cumarínico) e/ou INR> 1,5"},
        {"TROMPOCITOPENIA", 0, "Trombocitopenia induzida por heparina (alternativa:fondaparinux)"},
        {"LCR", 0, "Coleta de LCR < 2 horas"},
        {"INSUFICIENCIARENAL", 0, "Insuficiência renal crônica (ClCr < 30 ml/min)"},
        {"TROMBOLITICO", 0, "Uso de trombolítico pós AVC nas últimas 24 horas"},
        {"DOENCAARTERIAL", 1, "Doença arterial periférica grave"},
        {"ICCCI", 1, "ICC grave"},
        {"TROMBOSE", 1, "Trombose venosa agurda superficial ou profunda nos membros inferiores"},
        {"INFECCAOCI", 1, "Infecção ativa em membros inferiores"},
        {"FRATURA", 1, "Fratura exposta"},
    };
    return c;
}

// Built once from legendasContraIndicacao, in the same order, so a row added there appears here
// without a second edit.
const QStringList& contraIndicacoes()
{
    static const QStringList c = [] {
        QStringList l;
        for (const ContraIndicacao& i : legendasContraIndicacao()) l << QLatin1String(i.coluna);
        return l;
    }();
    return c;
}

namespace {

// Factors add up independently; the test is asked once for each row, and an unmarked factor adds
// nothing.
int somaFatoresTev(const QList<FatorTev>& fatores, const Marcado& marcado)
{
    int soma = 0;
    for (const FatorTev& f : fatores)
        if (marcado(f.coluna)) soma += f.pontos;
    return soma;
}

// The caller supplies the opening risk label, since moderate and high surgical risk and high
// clinical risk share this text. Its lines are separated by a bare CR, which whatever displays it
// has to handle.
QString condutaAltoRiscoTev(const QString& inicio)
{
    return inicio + QStringLiteral("Heparina não Fracionada (HNF) 5.000 UI, SC, 8/8h ou \r"
                                   "Heparina de Baixo peso molecular (HBPM), 40mg/dia, SC ou \r"
                                   "Fondaparinux 2,5mg x 1x ao dia, SC ou\r"
                                   "Se contra indicado à profilaxia farmacológica: profilaxia mecânica*\r"
                                   "* ver indicações de profilaxia mecânica");
}

}  // namespace

// Age adds one point from 70 on. At 72 with CANCER marked the total is 1 + 3 = 4, which is just
// enough for high risk.
int pontosTevClinico(int idade, const Marcado& marcado)
{
    return (idade >= 70 ? 1 : 0) + somaFatoresTev(fatoresTevClinico(), marcado);
}

// Tested from the oldest band down, so 61 to 74 gives 2 and anything under 41 gives 0.
int pontosIdadeTevCirurgico(int idade)
{
    if (idade >= 75) return 3;
    if (idade >= 61) return 2;
    if (idade >= 41) return 1;
    return 0;
}

// At 65 with CVC marked the total is 2 + 2 = 4, moderate risk; marking OBESIDADE as well makes it
// 5, high risk.
int pontosTevCirurgico(int idade, const Marcado& marcado)
{
    return pontosIdadeTevCirurgico(idade) + somaFatoresTev(fatoresTevCirurgico(), marcado);
}

// The limit of 4 is repeated in classeTevClinico; the two must agree, or the advice would
// contradict the class shown.
QString condutaTevClinico(int pontos)
{
    if (pontos >= 4) return condutaAltoRiscoTev(QStringLiteral("Alto Risco - "));
    return QStringLiteral("Baixo Risco - Deambulação precoce");
}

// Same limits as classeTevCirurgico. Moderate (3 and 4) and high (5 upwards) risk get the same
// drug options; high risk adds the note on combining them with mechanical prophylaxis.
QString condutaTevCirurgico(int pontos)
{
    if (pontos <= 0) return QStringLiteral("Muito Baixo Risco - Não há medicas especificas, apenas deambulação precoce");
    if (pontos <= 2) return QStringLiteral("Baixo Risco - Não há medicas especificas, apenas deambulação precoce");
    if (pontos <= 4) return condutaAltoRiscoTev(QStringLiteral("Moderado Risco - "));
    return condutaAltoRiscoTev(QStringLiteral("Alto Risco - ")) +
           QStringLiteral("\r(quando o procedimento cirúrgico for de alto risco, associar a profilaxia farmacologica à "
                          "profilaxia mecânica conforme as indicações a seguir)");
}

QString classeTevClinico(int pontos) { return pontos >= 4 ? QStringLiteral("Alto Risco") : QStringLiteral("Baixo Risco"); }

// The labels repeat the openings of the texts in condutaTevCirurgico, so a change of wording or
// limit belongs in both.
QString classeTevCirurgico(int pontos)
{
    if (pontos <= 0) return QStringLiteral("Muito Baixo Risco");
    if (pontos <= 2) return QStringLiteral("Baixo Risco");
    if (pontos <= 4) return QStringLiteral("Moderado Risco");
    return QStringLiteral("Alto Risco");
}

// Stops at the first marked row, and ignores the group number: a row of either group is enough.
bool temContraIndicacao(const Marcado& marcado)
{
    for (const ContraIndicacao& c : legendasContraIndicacao())
        if (marcado(c.coluna)) return true;
    return false;
}

QString avisoContraIndicacao() { return QStringLiteral("Verificar contra-indicação na avaliação de risco"); }

}  // namespace escalas
