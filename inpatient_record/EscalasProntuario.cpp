/*
 * Puts the nursing scales of one attendance on screen in three places: a column of launcher
 * buttons given to the assessment, the page "Escalas" with a chart per scale, and the page
 * "Riscos" with first and last values. Two constant tables drive it, and widgets are found again
 * by the object names those tables hold. Clicks and double clicks end in abreEscala.
 * AtualizaPaineisEscalas and CarregaResumoRiscos fill the pages, both reading rows through
 * lePontos. Neither runs from the constructor, so the pages stay blank until they are called, and
 * both need an attendance number.
 */
#include "inpatient_record/EscalasProntuario.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QEvent>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPalette>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>

#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "inpatient_record/AvaliacaoEnf.h"
#include "inpatient_record/EscoresProntuario.h"
#include "nursing/DadosEscalas.h"
#include "nursing/Escalas.h"
#include "nursing/RegrasEscalas.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace {

namespace ep = escoresprontuario;

// ---- launchers, in the order of the column
struct Lancador {
    // The key of the scale: it chooses the dialog in abreEscala, is looked up among the available
    // windows, and joins a row of page "Riscos" to its launcher.
    const char* classe;
    const char* botao;
    const char* rotulo;
    const char* dica;
    const char* parametro;     // hides the button when "N"; null: always shown
    bool soNavegando;          // enabled only while the assessment is browsed
    bool riscos;               // under the title "Riscos"
    // Null when the scale has no button on page "Riscos"; criaPaginaRiscos then passes the row
    // over, so rotuloRiscos may be null as well.
    const char* botaoRiscos;   // its button on page "Riscos"
    const char* rotuloRiscos;
};

// Go by the class and not by the button's name when changing a row: the button named b_RASS opens
// TRAMSAY, and the one named b_RAMSAY opens TRASS. The texts hold accented letters and are read
// with fromUtf8, while class and object names go through QLatin1String and must stay plain ASCII.
const Lancador kLancadores[] = {
    {"TRAMSAY", "b_RASS", "RAMSAY", "Nível de sedação em pacientes críticos", "RAMSAY", true, false, nullptr, nullptr},
    {"TGLASGOW", "b_GLASGOW", "GLASGOW", "Escala de Coma de Glasgow (ECG)", "GLASGOW", true, false, nullptr, nullptr},
    {"TRASS", "b_RAMSAY", "RASS", "Nível de consciência do paciente", "RASS", true, false, nullptr, nullptr},
    {"TFUGULIN", "b_FUGULIN", "FUGULIN", "Carga de trabalho necessária para a equipe de enfermagem", "FUGULIN", true, false, nullptr, nullptr},
    {"TNews", "b_News", "NEWS (Adulto)", "Identificar precocemente a deterioração clínica", "NEWS", true, false, "SpeedButton18", "NEWS"},
    {"TPews", "w_Pews", "PEWS (Pediatria)", "Identificar precocemente a deterioração clínica (Pediatria)", "PEWS", false, false, nullptr, nullptr},
    {"TBARTHEL", "B_BARTHEL", "BARTHEL", "Independência funcional", "BARTHEL", true, false, nullptr, nullptr},
    {"TMADOX", "b_Maddox", "MADDOX", "Grau de flebite (inflamação da veia)", "MADDOX", true, false, nullptr, nullptr},
    {"TDinni", "wDinni", "Dinni", "Condição clínica, a inflamação da veia", nullptr, false, false, nullptr, nullptr},
    {"THUMPYDUMPY", "xHUMPYDUMPY", "Humpy-Dumpy", "Condição clínica, a inflamação da veia", nullptr, false, false, nullptr, nullptr},
    {"TMORSE", "b_morse", "Queda", "Avaliação de Risco de Queda", "MORSE", true, true, "SpeedButton16", "Queda"},
    {"TBRADEN", "b_Braden", "LPP / Braden", "Risco de um paciente desenvolver Lesão por Pressão (LPP)", "BRADEN", true, true, "SpeedButton17", "LPP"},
    {"TAVALIABRONCO", "b_bronco", "Broncoaspiração", "Risco de aspirar substâncias para as vias respiratórias inferiores", nullptr, false, true,
     "SpeedButton20", "Broncoaspiração"},
    {"TNIX", "b_Nix", "NIX", "Condição da pele na região perineal", "NIX", true, true, nullptr, nullptr},
    {"TAVALIAINFECCAO", "b_INFECCAO", "Infecção", "Risco de Infecção", nullptr, false, true, "SpeedButton44", "Infecção"},
    {"TAVALIAFLEBITE", "b_FLEBITE", "Flebite", "Condição clínica, a inflamação da veia", nullptr, false, true, "SpeedButton45", "Flebite"},
    {"TTEVClinico", "b_tevClinico", "TEV Clínico", "Risco de tromboembolismo venoso (TEV)", nullptr, false, true, "SpeedButton49", "TEV Clínico"},
    {"TTEVCirurgico", "b_tevCirurgico", "TEV Cirúrgico", "Risco p/ Tromboembolismo Venoso (TEV) após uma cirurgia", nullptr, false, true,
     "SpeedButton48", "TEV Cirúrgico"},
};

// ---- charts of the sub-page "Escalas"
enum class Calculo { Resultado, News, Barthel, TevClinico, TevCirurgico };

// One chart of page "Escalas". The position of a row in the table is its identity: the same index
// picks the query name in kConsultas, the points in m_pontos and the row that lePontos and desenha
// work on.
struct Grafico {
    const char* painel;
    const char* grafico;
    const char* titulo;
    const char* subtitulo;
    int tipo;            // PROTOCOLOSMEDICOS.TIPO (0 for the thromboembolism tables)
    // Resultado plots the stored total as it is; the other kinds work the score out again from the
    // answers of each row. The two thromboembolism kinds also choose another table and a bar chart
    // in place of a line.
    Calculo calculo;
    const char* legenda;
    const char* classe;  // the dialog a double click opens
    const char* textoLegenda;
};

// The order here is the order on the page. A row added, removed or moved needs the same change in
// kConsultas, which is matched by position alone.
const Grafico kGraficos[] = {
    {"qFlebite", "DBChart1", "Evolução Flebite", "Condição clínica, inflamação da veia", escalas::Flebite, Calculo::Resultado, "Mem_flebite",
     "TAVALIAFLEBITE",
     "gravidade da inflamação venosa (flebite) ao redor de um cateter\n"
     "0      - sem risco\n"
     ">=1 - com risco"},
    {"qMaddox", "DBChart2", "Evolução Maddox", "classificar inflamação da veia associada a acessos venosos periféricos", escalas::Maddox,
     Calculo::Resultado, "Mem_maddox", "TMADOX",
     "0 - Sem Sinais Clinicos\n"
     "1+ - Eritema no local do acesso com ou sem dor\n"
     "2+ - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, \n"
     "cordão venosso palpável\n"
     "3+ - Dor no local do acesso eritema e/ou edema, Forma de estria/linha, \n"
     "cordão venosso palpável >2,5cm de comprimento, Drenagem purulenta"},
    {"qRawSay", "DBChart3", "Evolução RAWSAY", "Nível de sedação em pacientes críticos", escalas::Ramsay, Calculo::Resultado, "Mem_rawsay",
     "TRAMSAY",
     "1-Paciente ansioso, agitado, colabora e atende\n"
     "2-Cooperativo, orientado, tranquilo, colabora e atende\n"
     "3-Sonolento, atendendos aos comandos\n"
     "4-Dormindo, responde rapidamente ao estímulo glabelar ou ao estímulo \n"
     "sonoro vigoroso\n"
     "5-Dormindo, responde lentamente ao estímulo glabelar ou ao estímulo \n"
     "sonoro vigoroso\n"
     "6-Dormindo, sem resposta"},
    {"qGlasGow", "DBChart4", "Evolução Glasgow", "Escala de Coma de Glasgow (ECG)", escalas::Glasgow, Calculo::Resultado, "Mem_glasgow",
     "TGLASGOW", "Escala de Coma de Glasgow (ECG)"},
    {"qRass", "DBChart5", "Evolução RASS", "Nível de consciência do paciente", escalas::RASS, Calculo::Resultado, "Mem_rass", "TRASS",
     "4 -Combativo - Francamente combativo, violento, levando a perigo \n"
     "imediato da equipe de saúde\n"
     "3 - Muito agitado - Agressivo, pode puxar tubos e cateteres\n"
     "2 - Agitado - Movimentos não-intencionais freqüentes, briga com o \n"
     "respirador (se estiver em ventilação mecânica)\n"
     "1 - Inquieto - Ansioso, inquieto, mas não agressivo\n"
     "0 - Alerta e calmo\n"
     "-1 - Torporoso - Não completamente alerta, mas mantém olhos abertos e \n"
     "contato ocular ao estímulo verbal por>10seg\n"
     "-2 - Sedado leve - Acorda rapidamente, e mantém contato ocular ao \n"
     "estímulo verbal por <10seg\n"
     "-3 - Sedado moderado - Movimento ou abertura dos olhos, mas sem \n"
     "contato ocular com o examinador\n"
     "-4 - Sedado profundamente - Sem resposta ao estímulo verbal, mas tem \n"
     "movimentos ou abertura ocular ao estímulo tátil/físico\n"
     "-5 - Coma - Sem resposta aos estímulos verbais ou exame físico"},
    {"qFugolin", "DBChart6", "Evolução Fugulin", "Carga de trabalho necessária para a equipe de enfermagem", escalas::Fugulin,
     Calculo::Resultado, "Mem_fugulin", "TFUGULIN", ""},
    {"qNews", "DBChart7", "Evolução News", "Identificar precocemente a deterioração clínica", escalas::News, Calculo::News, "Mem_news", "TNews",
     "BAIXO - 0\n"
     "BAIXO - Agregado 1-4\n"
     "MÉDIO - Código Vermelho * (Parâmetro individual com score 3)\n"
     "MÉDIO - Agregado 5-6\n"
     "ALTO -Agregado 7 ou mais"},
    {"qBarthel", "DBChart8", "Evolução BARTHEL", "Independência funcional", escalas::Barthel, Calculo::Barthel, "Mem_barthel", "TBARTHEL",
     "1. A pontuaçãona  Escala  Barthel  refere-se  ao  que  os  sujeitos  fazem \n"
     "e não ao que se lembram de já ter feito.\n"
     "2. O objetivo é saber o grau de independência de qualquer ajuda, \n"
     "física ou verbal.\n"
     "3. O questionário pode ser lido ao sujeito, ou respondido por um \n"
     "amigo ou familiar quando o sujeito não puder responder.\n"
     "4. As respostas devem referir-se de preferência às últimas 48 horas, \n"
     "períodos maiores quando o caso o exigir.\n"},
    {"qMorse", "DBChart9", "Evolução Morse", "Avaliação de risco de quedas", escalas::Morse, Calculo::Resultado, "Mem_morse", "TMORSE",
     "<25  - Baixo Risco\n"
     ">=25 - Médio Risco\n"
     ">50  - Alto Risco"},
    {"qBraden", "DBChart10", "Evolução LLP/BRADEN", "Risco de desenvolver Lesão por Pressão (LPP)", escalas::Braden, Calculo::Resultado,
     "Mem_braden", "TBRADEN",
     ">= 9  -> Risco Muito Elevado\n"
     "10 a 12 -> Risco Elevado\n"
     "13 a 14 -> Risco Moderado\n"
     "15 a 18 -> Risco Leve\n"
     "19 a 23 -> Sem Risco"},
    {"qBronco", "DBChart11", "Evolução Broncoaspiração", "Risco de aspirar substâncias para as vias respiratórias inferiores", escalas::Bronco,
     Calculo::Resultado, "Mem_broncoaspiracao", "TAVALIABRONCO",
     "0 - Sem Risco\n"
     "1 - Com Risco"},
    {"qNix", "DBChart12", "Evolução NIX", "Condição da pele na região perineal", escalas::NIX, Calculo::Resultado, "Mem_Nix", "TNIX",
     ">5    - Risco Alto\n"
     "2 - 6 - Risco Moderado\n"
     "<3    - Risco Baixo"},
    {"qInfeccao", "DBChart13", "Evolução Risco de Infecção", "Risco de desenvolver Infecção", escalas::Infeccao, Calculo::Resultado,
     "Mem_infeccao", "TAVALIAINFECCAO",
     "0 - Sem Risco\n"
     "1 - Sem Dispositivos\n"
     "2 - Com Risco"},
    {"qtevcirurgico", "DBChart14", "Evolução TEV Cirurgico", "Risco para Tromboembolismo Venoso (TEV) após uma cirurgia", 0,
     Calculo::TevCirurgico, "mem_TevCirurgico", "TTEVCirurgico",
     "0    - Muito Baixo Risco - Não há medicas especificas, apenas \n"
     "deambulação precoce\n"
     ">0<3 - Baixo Risco - Não há medicas especificas, apenas deambulação \n"
     "precoce\n"
     ">2<5 - Moderado Risco - Heparina não Fracionada (HNF) 5.000 UI, SC, \n"
     "8/8h ou\n"
     "Heparina de Baixo peso molecular (HBPM), 40mg/dia, SC ou\n"
     "Fondaparinux 2,5mg x 1x ao dia, SC ou\n"
     "Se contra indicado à profilaxia farmacológica: profilaxia mecânica*\n"
     "* ver indicações de profilaxia mecânica\n"
     ">4 - Alto Risco - Heparina não Fracionada (HNF) 5.000 UI, SC, 8/8h ou\n"
     "Heparina de Baixo peso molecular (HBPM), 40mg/dia, SC ou\n"
     "Fondaparinux 2,5mg x 1x ao dia, SC ou\n"
     "Se contra indicado à profilaxia farmacológica: profilaxia mecânica*\n"
     "* ver indicações de profilaxia mecânica\n"
     "(quando o procedimento cirúrgico for de alto risco, associar a profilaxia \n"
     "farmacologica à profilaxia mecânica conforme as indicações a seguir"},
    {"qtevclinico", "DBChart15", "Evolução TEV Clinico", "Risco de tromboembolismo venoso (TEV)", 0, Calculo::TevClinico, "mem_TevClinico",
     "TTEVClinico",
     "<4 - Baixo Risco - Deambulação precoce\n"
     ">=4 - Alto Risco - Heparina não Fracionada (HNF) 5.000 UI, SC, 8/8h ou\n"
     "Heparina de Baixo peso molecular (HBPM), 40mg/dia, SC ou\n"
     "Fondaparinux 2,5mg x 1x ao dia, SC ou\n"
     "Se contra indicado à profilaxia farmacológica: profilaxia mecânica*\n"
     "* ver indicações de profilaxia mecânica"},
};

// The chart queries' names, in the order of the charts.
const char* const kConsultas[] = {"fFlebite", "fMaddox", "fRawsay", "fGlasgow", "fRass", "ffugolin", "fnews", "fBarthel",
                                  "fMorse", "fBraden", "fBronco", "fNix", "fInfeccao", "ftevcirurgico", "ftevclinico"};
// Catches a chart without a query name, or the reverse, while compiling. It compares the two
// lengths, not the order, so two names swapped would still pass.
static_assert(std::size(kConsultas) == std::size(kGraficos));

// A column absent from the query and a null value both come back as nullopt, which keeps "not
// answered" apart from an answer of 0. The caller decides what a gap means: lePontos turns it into
// 0 for RESULTADO but hands it on as a gap to the NEWS and Barthel totals.
std::optional<int> escalasInteiro(const db::Query& q, const char* nome)
{
    const db::Field* f = q.findField(QLatin1String(nome));
    if (!f || f->isNull()) return std::nullopt;
    return f->asInteger();
}

// True when the scales module lists a window for this class; launchers and the buttons of page
// "Riscos" are hidden otherwise.
bool escalasDisponivel(const QString& classe) { return escalas::janelasEscala().contains(classe); }

// Forwards a double click on a chart to its dialog.
class EscalasDuploClique : public QObject {
public:
    // The filter becomes a child of the object passed as owner and is deleted with it, so whoever
    // installs it keeps no pointer.
    EscalasDuploClique(QObject* dono, std::function<void()> acao) : QObject(dono), m_acao(std::move(acao)) {}

protected:
    // Swallows the double click by returning true, so the watched widget does not handle it as
    // well. Other events go on to the default filter untouched.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            ui::runGuarded(m_acao);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_acao;
};

}  // namespace

// The window becomes the parent, so this object lives no longer than it does. The point lists come
// before the pages, and the assessment and both tab widgets must already exist, since the three
// builders add to them at once.
TEscalasProntuario::TEscalasProntuario(QWidget* janela, TAvaliacaoEnf* avaliacao, QTabWidget* enfermagem, QTabWidget* principal,
                                       std::function<QString()> atendimento)
    : QObject(janela), m_janela(janela), m_avaliacao(avaliacao), m_enfermagem(enfermagem), m_principal(principal),
      m_atendimento(std::move(atendimento))
{
    setObjectName(QStringLiteral("EscalasProntuario"));
    // One empty list per chart, 15 in all. AtualizaPaineisEscalas assigns to m_pontos[i], and
    // indexing a QList does not make it grow, so the places have to be there beforehand.
    for (int i = 0; i < int(std::size(kGraficos)); ++i) m_pontos.append(QList<Ponto>());
    criaLancadores();
    criaPaginaEscalas();
    criaPaginaRiscos();
}

TEscalasProntuario::~TEscalasProntuario() = default;

// The shared instance wins whenever there is one, and this is asked again on each call. Otherwise
// an own instance is created at the first need, kept in m_dados and deleted with this object as
// its parent.
TDadosEscalas* TEscalasProntuario::dados()
{
    if (DadosEscalas()) return DadosEscalas();
    if (!m_dados) m_dados = new TDadosEscalas(this);
    return m_dados;
}

void TEscalasProntuario::criaLancadores()
{
    for (const Lancador& l : kLancadores) {
        auto* b = new QPushButton(QString::fromUtf8(l.rotulo));
        b->setObjectName(QLatin1String(l.botao));
        b->setToolTip(QString::fromUtf8(l.dica));
        const QString classe = QLatin1String(l.classe);
        // The class name is copied into the lambda as a QString, so each button keeps its own
        // value after the loop has moved on.
        connect(b, &QPushButton::clicked, this, ui::guarded([this, classe] { abreEscala(classe); }));
        m_avaliacao->adicionaLancador(b, l.soNavegando, l.riscos);
        // Hidden by its company switch, or while this installation has no window for the scale.
        const bool oculto = (l.parametro && LeParametro(QLatin1String(l.parametro)) == QLatin1String("N")) || !escalasDisponivel(classe);
        // The switch hides a button just when it reads exactly "N"; an empty or other value leaves
        // it shown. Where parametro is null the switch is not read at all: TDinni, for example,
        // depends on escalasDisponivel alone.
        b->setVisible(!oculto);
    }
}

// The common way into a scale for the launchers, the buttons of page "Riscos" and a double click
// on a chart. The attendance and the assessment are read at the moment of the click, so a button
// built long before still opens the scale for the current record.
void TEscalasProntuario::abreEscala(const QString& classe)
{
    const QString numero = m_atendimento().trimmed();
    // An empty or non-numeric text gives 0, and the call goes on with that 0; nothing is refused
    // here.
    const int cps = numero.toInt();
    // Bronchoaspiration may be filled before any assessment exists.
    const bool exige = classe != QLatin1String("TAVALIABRONCO");
    const int avaliacao = m_avaliacao->avaliacaoAtual();
    // When mostraEscala is set it takes the place of the real dialog and receives the same four
    // values, without the parent window.
    if (mostraEscala) mostraEscala(classe, cps, avaliacao, exige);
    else escalas::AbreEscala(m_janela, classe, cps, avaliacao, exige);
}

// Builds a panel for each chart, with the chart view above its legend, and leaves it empty and
// hidden. The object names given here are the ones that desenha, AtualizaPaineisEscalas and
// CheckBox19Click search for later, so they must match the table.
void TEscalasProntuario::criaPaginaEscalas()
{
    TabEscalas = new QWidget;
    TabEscalas->setObjectName(QStringLiteral("TabEscalas"));
    auto* raiz = new QVBoxLayout(TabEscalas);
    raiz->setContentsMargins(2, 2, 2, 2);
    auto* legenda = new QCheckBox(QStringLiteral("Exibir Legenda"));
    legenda->setObjectName(QStringLiteral("CheckBox19"));
    // Ticked before the signal is connected, so the first tick does not call CheckBox19Click while
    // the legends are still to be built. They start visible, which agrees with the tick.
    legenda->setChecked(true);
    connect(legenda, &QCheckBox::toggled, this, [this] { CheckBox19Click(); });
    raiz->addWidget(legenda);
    auto* rolagem = new QScrollArea;
    rolagem->setWidgetResizable(true);
    auto* caixa = new QWidget;
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < int(std::size(kGraficos)); ++i) {
        const Grafico& g = kGraficos[i];
        auto* painel = new QFrame;
        painel->setObjectName(QLatin1String(g.painel));
        painel->setFrameShape(QFrame::StyledPanel);
        auto* v = new QVBoxLayout(painel);
        v->setContentsMargins(2, 2, 2, 2);
        auto* grafico = new QChartView;
        grafico->setObjectName(QLatin1String(g.grafico));
        grafico->setMinimumHeight(250);
        grafico->setRenderHint(QPainter::Antialiasing);
        auto* chart = new QChart;
        chart->setTitle(QStringLiteral("<b>%1</b><br>%2").arg(QString::fromUtf8(g.titulo), QString::fromUtf8(g.subtitulo)));
        chart->legend()->hide();
        grafico->setChart(chart);
        const QString classe = QLatin1String(g.classe);
        // The filter sits on the viewport because a QChartView is a scroll area, and its mouse
        // events are delivered to the viewport rather than to the view itself. The view owns the
        // filter.
        grafico->viewport()->installEventFilter(new EscalasDuploClique(grafico, [this, classe] { abreEscala(classe); }));
        grafico->setToolTip(QStringLiteral("Duplo clique: preencher a escala"));
        v->addWidget(grafico, 1);
        auto* memo = new QPlainTextEdit(QString::fromUtf8(g.textoLegenda));
        memo->setObjectName(QLatin1String(g.legenda));
        memo->setReadOnly(true);
        memo->setMaximumHeight(90);
        v->addWidget(memo);
        // Stays hidden until AtualizaPaineisEscalas finds rows for this scale.
        painel->hide();
        grade->addWidget(painel, i / 2, i % 2);
    }
    // With 15 charts the last one is in row 14 / 2 = 7, and the stretch goes to row 15 / 2 + 1 =
    // 8. That empty row takes the spare height, so a few visible charts stay at the top.
    grade->setRowStretch(int(std::size(kGraficos)) / 2 + 1, 1);
    rolagem->setWidget(caixa);
    raiz->addWidget(rolagem, 1);
    m_enfermagem->addTab(TabEscalas, QStringLiteral("Escalas"));
}

// Builds the risk table and the three message boxes below it, without any values.
// CarregaResumoRiscos finds the labels and boxes by the names set here, so a name changed in one
// place must be changed in the other.
void TEscalasProntuario::criaPaginaRiscos()
{
    TabRiscos = new QWidget;
    TabRiscos->setObjectName(QStringLiteral("TabRiscos"));
    auto* raiz = new QVBoxLayout(TabRiscos);
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(12);
    const auto cabecalho = [&](int coluna, const QString& texto) {
        auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(texto));
        grade->addWidget(l, 0, coluna);
    };
    cabecalho(0, QStringLiteral("Risco"));
    cabecalho(1, QStringLiteral("Primeiro Valor"));
    cabecalho(2, QStringLiteral("Ultimo Valor"));
    struct Linha {
        const char* nome;
        const char* primeiro;
        const char* ultimo;
        const char* classe;
    };
    // The class is what links a row to its button, through the launchers table. The label names
    // follow no single pattern, so copy them exactly.
    const Linha linhas[] = {
        {"Queda (Morse)", "w_MorsePriValue", "w_MorseUltValue", "TMORSE"},
        {"LPP (Braden)", "w_BradenPriValue", "w_BradenUltValeu", "TBRADEN"},
        {"NEWS", "w_NewsPriValue", "w_NewsUltValue", "TNews"},
        {"Broncoaspiração", "w_BroncoPriValue", "w_BroncoUltValeu", "TAVALIABRONCO"},
        {"Flebite", "w_FlebitePriValue", "w_FlebiteUltValue", "TAVALIAFLEBITE"},
        {"Infecção", "w_InfPriValue", "w_InfUltValue", "TAVALIAINFECCAO"},
        {"TEV Clínico", "w_TEV_Ini", "w_TEV_Fim", "TTEVClinico"},
        {"TEV Cirúrgico", "w_TEV1_INI", "w_TEV1_FIM", "TTEVCirurgico"},
    };
    // Row 0 already holds the headings.
    int r = 1;
    for (const Linha& l : linhas) {
        grade->addWidget(new QLabel(QString::fromUtf8(l.nome)), r, 0);
        for (const char* nome : {l.primeiro, l.ultimo}) {
            auto* v = new QLabel;
            v->setObjectName(QLatin1String(nome));
            v->setMinimumWidth(220);
            // This compares pointers, not text. It works because the loop variable is a copy of
            // one of the two pointers of the row: the first value goes to column 1 and the last to
            // column 2.
            grade->addWidget(v, r, nome == l.primeiro ? 1 : 2);
        }
        for (const Lancador& k : kLancadores) {
            // Here the text itself is compared, since equal literals in two tables need not share
            // an address. The row of TMORSE, for instance, meets the launcher whose button is
            // SpeedButton16 and whose text is "Queda". A row with no such launcher would simply
            // have no button.
            if (!k.botaoRiscos || QLatin1String(k.classe) != QLatin1String(l.classe)) continue;
            auto* b = new QPushButton(QString::fromUtf8(k.rotuloRiscos));
            b->setObjectName(QLatin1String(k.botaoRiscos));
            const QString classe = QLatin1String(k.classe);
            connect(b, &QPushButton::clicked, this, ui::guarded([this, classe] { abreEscala(classe); }));
            b->setVisible(escalasDisponivel(classe));
            grade->addWidget(b, r, 3);
        }
        ++r;
    }
    // Column 4 is empty and takes the spare width, which keeps the values and buttons together on
    // the left.
    grade->setColumnStretch(4, 1);
    raiz->addLayout(grade);
    const auto memo = [&](const char* nome, const QString& titulo) {
        raiz->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(titulo)));
        auto* m = new QPlainTextEdit;
        m->setObjectName(QLatin1String(nome));
        m->setReadOnly(true);
        m->setMaximumHeight(80);
        m->setAutoFillBackground(true);
        raiz->addWidget(m);
    };
    memo("Memo1", QStringLiteral("Conduta NEWS"));
    memo("MensagemTEV1", QStringLiteral("TEV Clínico"));
    memo("MensagemTEV2", QStringLiteral("TEV Cirúrgico"));
    raiz->addStretch(1);
    m_principal->addTab(TabRiscos, QStringLiteral("Riscos"));
}

// Reads the rows of one chart from the database and turns each into a date and a score, oldest
// first. That order is relied on elsewhere: desenha takes the first and last points as the ends of
// the time axis, and CarregaResumoRiscos takes them as the first and latest NEWS. m_pontos is not
// touched, so it can be called without changing what the page shows.
QList<TEscalasProntuario::Ponto> TEscalasProntuario::lePontos(int indice) const
{
    const Grafico& g = kGraficos[indice];
    const qint64 cps = m_atendimento().trimmed().toLongLong();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setObjectName(QLatin1String(kConsultas[indice]));
    // The date column is renamed to DATA so that the loop below can read either kind of table. The
    // patient is joined with LEFT JOIN, so a row without a patient record still counts, with a
    // null birth date. Only the table name, one of two fixed words, is put into the text; the
    // attendance goes in as a parameter.
    if (g.calculo == Calculo::TevClinico || g.calculo == Calculo::TevCirurgico) {
        // The patient's age at each row's date: an old row keeps its own score.
        q.setSql(QStringLiteral("SELECT T.DATAHORA AS DATA, T.*, P.NASC FROM %1 T INNER JOIN CPS1 C ON (C.CODIGOCPS = T.CODIGOCPS) "
                                "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE T.CODIGOCPS = :CODIGOCPS ORDER BY T.DATAHORA")
                     .arg(g.calculo == Calculo::TevClinico ? QStringLiteral("TEV_CLINICO") : QStringLiteral("TEV_CIRURGICO")));
    } else {
        // Phlebitis rows only: the paediatric early-warning rows once saved under its code stay out.
        const QString condicao = g.tipo == escalas::Flebite ? escalas::condicaoFlebite() : QStringLiteral("WHERE (TIPO=%1) ").arg(g.tipo);
        // The condition brings its own WHERE and the text added here starts with AND, so
        // condicaoFlebite must also begin with WHERE and leave room for what follows. ORDER BY
        // DATA gives the order the callers depend on.
        q.setSql(QStringLiteral("SELECT * FROM PROTOCOLOSMEDICOS ") + condicao + QStringLiteral("AND (CODIGOCPS=:CODIGOCPS) ORDER BY DATA"));
    }
    q.setParam(QStringLiteral("CODIGOCPS"), cps);
    q.open();
    QList<Ponto> pontos;
    for (; !q.eof(); q.next()) {
        const QDateTime quando = q.fieldByName(QLatin1String("DATA"))->asDateTime();
        double valor = 0;
        switch (g.calculo) {
        // A row with a null total is still plotted, as 0, and is not left out.
        case Calculo::Resultado: valor = escalasInteiro(q, "RESULTADO").value_or(0); break;
        // Fills the answers one by one and leaves a gap where a column is null, then lets
        // TotalNews add them up; RESULTADO is not used. The temperature is the one decimal value
        // and comes from XOPCAO01, not from the numbered integer columns.
        case Calculo::News: {
            ep::RespostasNews r;
            r.fr = escalasInteiro(q, "OPCAO01");
            r.saturacao = escalasInteiro(q, "OPCAO02");
            r.oxigenio = escalasInteiro(q, "OPCAO03");
            const db::Field* t = q.fieldByName(QLatin1String("XOPCAO01"));
            if (!t->isNull()) r.temperatura = t->asFloat();
            r.sistolica = escalasInteiro(q, "OPCAO05");
            r.fc = escalasInteiro(q, "OPCAO06");
            r.consciencia = escalasInteiro(q, "OPCAO07");
            valor = ep::TotalNews(r);
            break;
        }
        case Calculo::Barthel: {
            // The list always has ten places in the order of the items, with nullopt for an item
            // not answered, so the position of an item never shifts when an earlier one is
            // missing.
            QList<std::optional<int>> itens;
            for (const char* c : {"OPCAO01", "OPCAO02", "OPCAO03", "OPCAO04", "OPCAO05", "OPCAO06", "OPCAO07", "OPCAO08", "OPCAO09", "OPCAO10"})
                itens << escalasInteiro(q, c);
            valor = ep::TotalBarthel(itens);
            break;
        }
        case Calculo::TevClinico:
        case Calculo::TevCirurgico: {
            // The age is counted at the date of the row and not today, so reopening an old record
            // after a birthday does not move its points.
            const int idade = ep::IdadeNaData(q.fieldByName(QLatin1String("NASC"))->asDate(), quando.date());
            // Tells the scoring rule whether a factor is ticked. The value is trimmed before it is
            // compared with "S", as a fixed-width column may be padded with blanks; a column that
            // the table lacks counts as not ticked.
            const auto marcado = [&q](const char* c) {
                const db::Field* f = q.findField(QLatin1String(c));
                return f && f->asString().trimmed() == QLatin1String("S");
            };
            valor = g.calculo == Calculo::TevClinico ? ep::TevClinico(idade, marcado) : ep::TevCirurgico(idade, marcado);
            break;
        }
        }
        pontos.append({quando, valor});
    }
    return pontos;
}

// Draws one chart again from nothing in the view that already exists. The Y axis is prepared first
// for both forms; then the thromboembolism scales get bars and leave early, and the others get a
// line over time.
void TEscalasProntuario::desenha(int indice, const QList<Ponto>& pontos)
{
    const Grafico& g = kGraficos[indice];
    auto* vista = TabEscalas->findChild<QChartView*>(QLatin1String(g.grafico));
    QChart* chart = vista->chart();
    // Removing the series deletes them, but removeAxis hands the axis back to the caller, hence
    // the delete below. Without this clearing, each refresh would add another curve and another
    // pair of axes.
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    // Starting from 1 keeps a usable height when the scores are all 0: the range is then 0 to 2.15
    // before rounding.
    double maximo = 1;
    for (const Ponto& p : pontos) maximo = std::max(maximo, p.valor);
    auto* eixoY = new QValueAxis;
    // Leaves headroom above the highest point for its label. A maximum of 12 gives 12 * 1.15 + 1 =
    // 14.8, which applyNiceNumbers then rounds outwards to even steps.
    eixoY->setRange(0, maximo * 1.15 + 1);
    eixoY->applyNiceNumbers();
    eixoY->setLabelFormat(QStringLiteral("%d"));
    if (g.calculo == Calculo::TevClinico || g.calculo == Calculo::TevCirurgico) {
        // Bars stand side by side in row order at equal steps, so the gap between two of them says
        // nothing about the time that passed, unlike on the line charts.
        auto* serie = new QBarSeries;
        auto* barras = new QBarSet(QStringLiteral("Pontos"));
        QStringList datas;
        for (const Ponto& p : pontos) {
            *barras << p.valor;
            datas << p.quando.toString(QStringLiteral("dd/MM hh:mm"));
        }
        serie->append(barras);
        serie->setLabelsVisible(true);
        chart->addSeries(serie);
        auto* eixoX = new QBarCategoryAxis;
        eixoX->append(datas);
        chart->addAxis(eixoX, Qt::AlignBottom);
        chart->addAxis(eixoY, Qt::AlignLeft);
        // An axis can be attached only when both it and the series already belong to the chart, so
        // these calls must stay after addSeries and addAxis.
        serie->attachAxis(eixoX);
        serie->attachAxis(eixoY);
        return;
    }
    auto* serie = new QLineSeries;
    QPen caneta = serie->pen();
    caneta.setWidth(2);
    serie->setPen(caneta);
    serie->setPointsVisible(true);
    serie->setPointLabelsVisible(true);
    serie->setPointLabelsFormat(QStringLiteral("@yPoint"));
    // QDateTimeAxis expects the X values in milliseconds since the epoch.
    for (const Ponto& p : pontos) serie->append(double(p.quando.toMSecsSinceEpoch()), p.valor);
    chart->addSeries(serie);
    auto* eixoX = new QDateTimeAxis;
    eixoX->setFormat(QStringLiteral("dd/MM hh:mm"));
    if (!pontos.isEmpty()) {
        QDateTime inicio = pontos.first().quando, fim = pontos.last().quando;
        // A single point, or several at the same moment, would give a range of no width. One at
        // 10:00 is widened to 09:00 to 11:00, and the margin below then makes it 08:54 to 11:06.
        if (inicio == fim) {
            inicio = inicio.addSecs(-3600);
            fim = fim.addSecs(3600);
        }
        // A twentieth of the span on each side, and at least a minute, keeps the end points off
        // the frame. The 7200 seconds of two hours give 360; a span of ten minutes would give 30
        // and is raised to 60.
        const qint64 folga = std::max<qint64>(inicio.secsTo(fim) / 20, 60);
        eixoX->setRange(inicio.addSecs(-folga), fim.addSecs(folga));
    }
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    serie->attachAxis(eixoX);
    serie->attachAxis(eixoY);
}

// Reads the charts again and shows the panels that have points, closing the gaps left by the
// others. With no attendance number it returns before touching anything, so the page and m_pontos
// stay as they were.
void TEscalasProntuario::AtualizaPaineisEscalas()
{
    if (m_atendimento().trimmed().isEmpty()) return;
    // The charts shown stand side by side in the page's order, two a row.
    QGridLayout* grade = nullptr;
    int posicao = 0;
    for (int i = 0; i < int(std::size(kGraficos)); ++i) {
        m_pontos[i] = lePontos(i);
        QWidget* painel = TabEscalas->findChild<QWidget*>(QLatin1String(kGraficos[i].painel));
        // The grid was a local of criaPaginaEscalas, so it is reached through the parent of the
        // first panel.
        if (!grade) grade = qobject_cast<QGridLayout*>(painel->parentWidget()->layout());
        painel->setVisible(!m_pontos[i].isEmpty());
        // A scale without rows is hidden and not counted, so the next one takes its place. If just
        // the charts at 0, 3 and 8 have points, they land in row 0 column 0, row 0 column 1 and
        // row 1 column 0.
        if (m_pontos[i].isEmpty()) continue;
        desenha(i, m_pontos[i]);
        if (grade) {
            // Taken out of its old cell first, so that the panel holds one place in the grid after
            // repeated refreshes.
            grade->removeWidget(painel);
            grade->addWidget(painel, posicao / 2, posicao % 2);
        }
        ++posicao;
    }
}

// Gives the points kept by the last AtualizaPaineisEscalas for the panel of that object name,
// without reading the database. An unknown name gives an empty list, the same as a scale without
// rows.
QList<TEscalasProntuario::Ponto> TEscalasProntuario::pontos(const QString& painel) const
{
    for (int i = 0; i < int(std::size(kGraficos)); ++i)
        if (painel == QLatin1String(kGraficos[i].painel)) return m_pontos[i];
    return {};
}

// Applies the tick to the legends of hidden panels too, so a panel that appears at a later refresh
// already follows the choice.
void TEscalasProntuario::CheckBox19Click()
{
    const bool mostra = TabEscalas->findChild<QCheckBox*>(QStringLiteral("CheckBox19"))->isChecked();
    for (const Grafico& g : kGraficos)
        if (auto* m = TabEscalas->findChild<QWidget*>(QLatin1String(g.legenda))) m->setVisible(mostra);
}

// Fills the page "Riscos". Seven risks come from the queries of dados(), read one after another
// through Le; NEWS is scored here by lePontos, as on its chart, so the two agree. With no
// attendance number the page is left as it was.
void TEscalasProntuario::CarregaResumoRiscos()
{
    const QString numero = m_atendimento().trimmed();
    if (numero.isEmpty()) return;
    const int cps = numero.toInt();
    const auto rotulo = [this](const char* nome) { return TabRiscos->findChild<QLabel*>(QLatin1String(nome)); };
    const auto memo = [this](const char* nome) { return TabRiscos->findChild<QPlainTextEdit*>(QLatin1String(nome)); };
    TDadosEscalas* d = dados();
    struct Resumo {
        db::Query* q;
        const char* primeiro;
        const char* ultimo;
        // Whether the two labels show a dash when there is no value at all; the other risks are
        // left blank.
        bool traco;
    };
    const Resumo resumos[] = {
        {d->Morse, "w_MorsePriValue", "w_MorseUltValue", true},      {d->Braden, "w_BradenPriValue", "w_BradenUltValeu", true},
        {d->Bronco, "w_BroncoPriValue", "w_BroncoUltValeu", false}, {d->Flebite, "w_FlebitePriValue", "w_FlebiteUltValue", false},
        {d->Infeccao, "w_InfPriValue", "w_InfUltValue", false},     {d->Tev1, "w_TEV_Ini", "w_TEV_Fim", false},
        {d->Tev2, "w_TEV1_INI", "w_TEV1_FIM", false},
    };
    for (const Resumo& r : resumos) {
        const TDadosEscalas::Resultado res = d->Le(r.q, cps);
        // The dash needs both values to be missing. If just one is empty, that label stays blank
        // and the other shows its text.
        const bool vazio = res.recente.isEmpty() && res.antigo.isEmpty();
        rotulo(r.ultimo)->setText(vazio && r.traco ? QStringLiteral(" - ") : res.recente);
        rotulo(r.primeiro)->setText(vazio && r.traco ? QStringLiteral(" - ") : res.antigo);
        // The query's pointer tells which risk this is. The message is written even when it is
        // empty, which clears the one of the attendance shown before.
        if (r.q == d->Tev1) memo("MensagemTEV1")->setPlainText(res.mensagem);
        if (r.q == d->Tev2) memo("MensagemTEV2")->setPlainText(res.mensagem);
    }
    // NEWS from the record's own score of each row, the newest giving the conduct.
    int indiceNews = -1;
    // NEWS is found by its kind of calculation, so the table may be reordered freely. It must keep
    // a News row, though: lePontos uses the index as given.
    for (int i = 0; i < int(std::size(kGraficos)); ++i)
        if (kGraficos[i].calculo == Calculo::News) indiceNews = i;
    // Read afresh rather than taken from m_pontos, so this page does not depend on the charts
    // having been refreshed first.
    const QList<Ponto> news = lePontos(indiceNews);
    QPlainTextEdit* conduta = memo("Memo1");
    QPalette paleta = conduta->palette();
    if (news.isEmpty()) {
        rotulo("w_NewsPriValue")->clear();
        rotulo("w_NewsUltValue")->clear();
        conduta->clear();
        // Goes back to black on white, or the colours of an earlier attendance's band would remain
        // behind an empty box.
        paleta.setColor(QPalette::Base, Qt::white);
        paleta.setColor(QPalette::Text, Qt::black);
    } else {
        // Points hold doubles for the charts, while the band is looked up by a whole score. With a
        // single row the first and last are the same, and both labels show it.
        const int antigo = int(news.first().valor);
        const int recente = int(news.last().valor);
        rotulo("w_NewsPriValue")->setText(QString::number(antigo) + QLatin1Char(' ') + ep::FaixaDoNews(antigo).cor);
        rotulo("w_NewsUltValue")->setText(QString::number(recente) + QLatin1Char(' ') + ep::FaixaDoNews(recente).cor);
        const ep::FaixaNews faixa = ep::FaixaDoNews(recente);
        conduta->setPlainText(faixa.conduta);
        paleta.setColor(QPalette::Base, faixa.fundo);
        paleta.setColor(QPalette::Text, faixa.texto);
    }
    // The palette changed above is a copy, so nothing is seen until it is set back here.
    conduta->setPalette(paleta);
}
