#pragma once
// The scoring and class rules of the nursing assessment scales, shared by
// the scale windows and the results module the inpatient record reads.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace escalas {

// Codes of PROTOCOLOSMEDICOS.TIPO.
enum Tipo : int {
    RASS = 1,
    Ramsay = 2,
    Glasgow = 3,
    NIX = 6,
    Maddox = 7,
    Braden = 8,
    Morse = 9,
    Fugulin = 10,
    Barthel = 11,
    News = 12,
    Flebite = 20,
    Infeccao = 21,
    Bronco = 22,
    HumptyDumpty = 25,
    Dinni = 26,
    // The paediatric early-warning score shared code 20 with the phlebitis
    // assessment; its new rows carry a code of their own.
    Pews = 27,
};

// The select conditions of the phlebitis and the paediatric early-warning
// rows. Early-warning rows saved under code 20 are told apart by their
// temperature (XOPCAO01), which a phlebitis row never has. `prefixo` is the
// table's alias with its dot ("P.") or empty.
QString condicaoFlebite(const QString& prefixo = QString());
QString condicaoPews(const QString& prefixo = QString());

// A sum of item answers that is empty when any answer is empty.
std::optional<int> somaNula(const QList<std::optional<int>>& itens);

// Braden (6 to 23; a low total is a high risk); an empty total reads 0.
QString classeBraden(int total);
// NIX perineal skin (0 to 8).
QString classeNix(int total);
// Morse fall risk (0 to 125).
QString classeMorse(int total);
// Paediatric fall risk (7 to 23) and the background of its class
// ($00BBGGRR number as the system stores colours).
QString classeQuedaPediatrica(int total);
int corQuedaPediatrica(int total);

// Fugulin care class (12 to 48): "Cuidado mínimo" up to 17, then 22, 27, 34 and intensive.
QString classeFugulin(int total);

// Dinni care class (11 to 44; any other total is "Pontuacao invalida") and
// its background ($00BBGGRR; -1 for an invalid total, drawn as a button face).
QString classeDinni(int total);
int corDinni(int total);

// Bronchoaspiration, phlebitis and infection: "Sem Risco" only for a stored 0.
QString riscoSimNao(const QString& resultado);

// The adult early-warning total recomputed from the stored measurements
// (an empty one counts as 0); the temperature in tenths of a degree.
struct MedidasNews {
    std::optional<int> frequenciaRespiratoria, saturacao, oxigenio, sistolica, frequenciaCardiaca, consciencia;
    std::optional<int> temperaturaDecimos;
};
int totalNews(const MedidasNews& m);
// The points of each early-warning measurement: the one set of bands the scale
// window, the results module and the inpatient record all score with. The
// temperature follows the published chart: 38.1 to 39.0 scores 1, above 39.0 scores 2.
int pontosNewsFr(double v);
int pontosNewsSo2(double v);
int pontosNewsTemperatura(double v);
int pontosNewsPas(double v);
int pontosNewsFc(double v);
// "Azul", "Verde", "Laranja" or "Vermelho".
QString corNews(int total);
// Whether all seven measurements were taken. The scale windows class a row
// with a missing one as incomplete: an empty measurement is not a bad one,
// and scoring it in its lowest band would show an emergency that is not there.
bool newsCompleto(const MedidasNews& m);
// The total of a complete row; empty otherwise.
std::optional<int> totalNewsCompleto(const MedidasNews& m);
// "Incompleto" for a row with a missing measurement, otherwise the colour of
// its total: corNews for adults, corPews for children.
QString incompletoNews();
QString classeNews(const MedidasNews& m);
// The paediatric classes: "Azul", "Verde", "Amarelo" (3 and 4) or "Vermelho" (5 on).
QString corPews(int total);
QString classePews(const MedidasNews& m);
// The background of a class text ($00BBGGRR as the system stores colours); -1 for none.
int fundoClasseNews(const QString& classe);

// Venous thromboembolism. `marcado(coluna)` tells whether a flag holds "S".
using Marcado = std::function<bool(const char* coluna)>;
// Clinical (Padua): age 70 or more adds 1.
int pontosTevClinico(int idade, const Marcado& marcado);
// Surgical (Caprini): age 41-60 adds 1, 61-74 2, 75 or more 3.
int pontosIdadeTevCirurgico(int idade);
int pontosTevCirurgico(int idade, const Marcado& marcado);
// The class and prophylaxis texts the windows show, whole.
QString condutaTevClinico(int pontos);
QString condutaTevCirurgico(int pontos);
// The short classes of the results module.
QString classeTevClinico(int pontos);
QString classeTevCirurgico(int pontos);
// The twelve contraindication flags, the same in both tables.
const QStringList& contraIndicacoes();
bool temContraIndicacao(const Marcado& marcado);
// "Verificar contra-indicação na avaliação de risco".
QString avisoContraIndicacao();

// Risk factors of the two tables with their points, in the order shown.
struct FatorTev {
    const char* coluna;
    int pontos;
    const char* legenda;
};
const QList<FatorTev>& fatoresTevClinico();
const QList<FatorTev>& fatoresTevCirurgico();
// The contraindications with their captions and group (0 pharmacological, 1 mechanical).
struct ContraIndicacao {
    const char* coluna;
    int grupo;
    const char* legenda;
};
const QList<ContraIndicacao>& legendasContraIndicacao();

}  // namespace escalas
