/*
 * Draws a one-page A4 form of fixed captions, tick choices and blanks, taking nothing from an
 * admission. A small cursor helper puts titles and rows one under the other in a band and moves
 * its own y down after each. Four bands are filled from top to bottom: the heading, the
 * identification, the long body and the follow-up at the foot. Band heights are fixed and nothing
 * here checks that the rows fit, so a row added to a section has to be weighed against the height
 * given to addBand.
 */
#include "inpatient/QRApache.h"

#include <QtCore/QString>
#include <initializer_list>
#include <utility>

#include "clinical_documents/ReceitaComum.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// Lines of a section, one under the other, starting at *y.
struct ApacheLinhas {
    // Held by reference: the labels go straight into the caller's band, which must outlive this
    // object. The order of the fields matters, since the objects are built as {band, first y,
    // width}.
    report::Band& banda;
    // Top of the next row, in mm from the top of the band; each method leaves it below what it
    // drew.
    double y;
    double largura;
    void titulo(const QString& texto)
    {
        using namespace report;
        // The frame is 5 mm high and y then moves 6.5, which leaves 1.5 mm clear before the next
        // row.
        banda.addShape(0, y, largura, 5, ShapeType::Rectangle);
        banda.addLabel(1, y + 0.5, largura - 2, 4, texto, Font(QStringLiteral("Arial"), 9, true));
        y += 6.5;
    }
    // A line whose texts take the widths given (mm, the last one the rest).
    void linhaLarguras(std::initializer_list<std::pair<QString, double>> textos, double passo = 4.8)
    {
        const report::Font fonte(QStringLiteral("Arial"), 8);
        double x = 1;
        size_t n = 0;
        // x moves by the width given, and the last text ignores its own to end 1 mm short of the
        // right edge. With largura 194 and widths 20, 90 and 0, the texts start at 1, 21 and 111,
        // and the last one is 82 wide.
        for (const auto& [t, w] : textos) {
            const double largura_ = ++n == textos.size() ? largura - 1 - x : w;
            banda.addLabel(x, y, largura_, 4.5, t, fonte);
            x += w;
        }
        y += passo;
    }
    // Texts in equal columns, with 1 mm left at each side. With largura 194, four texts get 48 mm
    // each and start at 1, 49, 97 and 145. A row whose texts differ much in length needs
    // linhaLarguras.
    void linha(std::initializer_list<QString> textos, double passo = 4.8)
    {
        const report::Font fonte(QStringLiteral("Arial"), 8);
        double x = 1;
        const double w = (largura - 2) / static_cast<double>(textos.size());
        for (const QString& t : textos) {
            banda.addLabel(x, y, w, 4.5, t, fonte);
            x += w;
        }
        y += passo;
    }
};

// Eighteen names, printed three to a row in this order: the count must stay a multiple of three
// and agree with the bound of the loop in QuickRep1. They are read with fromUtf8, so this source
// has to be saved as UTF-8.
const char* const kApacheComorbidades[] = {"HAS", "Diabetes", "DPOC", "AIDS", "Neoplasias", "Insuficiência Cardíaca",
                                           "Quimioterapia", "IRC", "Insuficiência Respiratória", "Gravidez", "Cirrose Hepática",
                                           "Alcoolismo", "AVC", "Insuficiência Coronariana", "Tratamento com Esteiróides",
                                           "Terapia Imunossupressora", "Radioterapia", "HIV + , sem Aids"};

}  // namespace

TQRApache::TQRApache(QObject* parent) : QObject(parent) {}

TQRApache::~TQRApache() = default;

// The band heights 37, 22, 198 and 18 add up to 275 mm. A4 less the two 8 mm margins leaves 281,
// so the bands can grow by only 6 mm in all before the form passes one page.
report::Document TQRApache::QuickRep1()
{
    using namespace report;
    Report r;
    r.title = QStringLiteral("PROTOCOLO DE PESQUISA - UTI");
    r.setPage(Paper::A4, Orientation::Portrait, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    const QString caixas = QStringLiteral("|___|___|___|___|___|___|");

    Band& cab = r.addBand(BandType::Title, 37);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, QStringLiteral("PROTOCOLO DE PESQUISA - UTI"), Font(QStringLiteral("Arial"), 12, true)).align = Align::Center;
    cab.addLabel(0, 31, 80, 5, QStringLiteral("Número ( só preenchido posteriormente):"), Font(QStringLiteral("Arial"), 8));
    cab.addLabel(80, 31, 60, 5, caixas, Font(QStringLiteral("Arial"), 8));

    Band& id = r.addBand(BandType::ColumnHeader, 22);
    // One title and three rows end at 6.5 + 3 x 4.8 = 20.9 of the band's 22 mm.
    ApacheLinhas i{id, 0, L};
    i.titulo(QStringLiteral("IDENTIFICAÇÃO"));
    i.linha({QStringLiteral("Nome do Paciente:"), QStringLiteral("Telefone:")});
    i.linha({QStringLiteral("Leito:"), QStringLiteral("Idade:"), QStringLiteral("Sexo:"), QStringLiteral("(1) Masculino    (2) Feminino")});
    i.linha({QStringLiteral("Responsável:"), QStringLiteral("Registro:")});

    Band& det = r.addBand(BandType::Detail, 198);
    // Starting at 1, four titles (26 mm), 26 rows of 4.8 (124.8) and the six tighter rows of
    // comorbidities (26.4) bring y to 178.2, inside the 198 mm of the band.
    ApacheLinhas d{det, 1, L};
    d.titulo(QStringLiteral("ADMISSÃO"));
    d.linha({QStringLiteral("Adimissão:"), QStringLiteral("Data:"), QStringLiteral("Hora:"), QStringLiteral("(24hs)")});
    d.linha({QStringLiteral("Motivo da Internação (Tabela I ):"), QStringLiteral("Secundário à (CID 10):")});
    d.linha({QStringLiteral("Origem do paciente:"),
             QStringLiteral("(1) Emergência     (2) Enfermaria - HP    (3) Centro Cirúrgico     (4) UPC  ")});
    d.linha({QStringLiteral("(5) UTI - Outro Hospital. Especificar:"), QStringLiteral("(6) Outros. Especificar:")});
    d.linha({QStringLiteral("Entrada na UTI em sedação:"), QStringLiteral("(0) Não    (1) Sim"), QStringLiteral("Médico platonista (entrada):")});
    d.linha({QStringLiteral("Comorbidades:")});
    // k runs 0, 3 and so on to 15, so the last pass reads names 15 to 17. The step of 4.4 instead
    // of 4.8 saves 2.4 mm over the six rows.
    for (int k = 0; k < 18; k += 3)
        d.linha({QStringLiteral("(  ) ") + QString::fromUtf8(kApacheComorbidades[k]), QStringLiteral("(  ) ") + QString::fromUtf8(kApacheComorbidades[k + 1]),
                 QStringLiteral("(  ) ") + QString::fromUtf8(kApacheComorbidades[k + 2])},
                4.4);
    d.titulo(QStringLiteral("APACHE ll ( primeiras 24horas)"));
    d.linha({QStringLiteral("Doença crônicas avançadas:")});
    d.linha({QStringLiteral("(0) Sem doenças crônicas  (1) ICC -NYHA IV  (2) Pneumonia crônica avançada")});
    d.linha({QStringLiteral("(3) Hepatopatia crônica avançada  (4) IRC em diálise  (5) Imunocomprometidos")});
    // The choices of "Cirurgia:" are longer than a third of the line.
    d.linhaLarguras({{QStringLiteral("Cirurgia:"), 20}, {QStringLiteral("(0) Sem cirurgia  (1) Urgência/Emergência  (2) Eletiva "), 90},
                     {QStringLiteral("Área da Cirurgia ( Tabela II ):"), 0}});
    // Joined to the caption rather than placed as a label of its own, so the box follows its text
    // whatever the column width.
    const QString caixa = QStringLiteral(" |_____|");
    d.linha({QStringLiteral("Temperatura:") + caixa, QStringLiteral("Pressão média [ PS + 2PD/3]:") + caixa, QStringLiteral("FC:") + caixa,
             QStringLiteral("Glasgow:") + caixa});
    d.linha({QStringLiteral("FR:") + caixa, QStringLiteral("pH arterial:") + caixa, QStringLiteral("PaCO2:") + caixa, QStringLiteral("PaO2:") + caixa});
    d.linha({QStringLiteral("FiO2:") + caixa, QStringLiteral("Sódio:") + caixa, QStringLiteral("Potássio:") + caixa,
             QStringLiteral("Creatinina:") + caixa});
    d.linha({QStringLiteral("Hematócrito:") + caixa, QStringLiteral("Leucócitos") + caixa, QStringLiteral("Soma do APACHE II:") + caixa,
             QStringLiteral("Mortalidade Estimada:") + caixa});
    d.titulo(QStringLiteral("PERMANÊNCIA NA UTI"));
    const QString data = QStringLiteral("____/____/____");
    const QString naoSim = QStringLiteral("(0) Não  (1) Sim");
    d.linha({QStringLiteral("Nutrição Parenteral:"), QStringLiteral("(0) Não  (1) Sim. Entrada:") + data, QStringLiteral("Saída:") + data});
    d.linha({QStringLiteral("Sepse: ") + naoSim, QStringLiteral("Droga Vasotiva: (0) Não (1) Sim. Qual?"), QStringLiteral("Dose total:")});
    d.linha({QStringLiteral("Antibióticos: (0) Não (1) Profilático (2) Terapêutico  "), QStringLiteral("Duração do uso de antibiótico:"),
             QStringLiteral("Esquema de antibiótico utilizado: ")});
    d.linha({QStringLiteral("Infecção nosocomial: (0) Não (1) Sim. Sítio ( Tabela III )")});
    d.linha({QStringLiteral("Ventilação Mecânica: ") + naoSim, QStringLiteral("Data de Início VM:") + data, QStringLiteral("Data final Vm:") + data});
    d.linha({QStringLiteral("Vm (nova entrada):") + naoSim, QStringLiteral("Data de Início VM:") + data, QStringLiteral("Data final Vm:") + data});
    d.linha({QStringLiteral("Reintubação dentro de 48hs:") + naoSim, QStringLiteral("Extubação acidental:") + naoSim,
             QStringLiteral("Traqueostomia:") + naoSim});
    d.linha({QStringLiteral("Diálise: ") + naoSim, QStringLiteral("Insuficiência Renal Aguda:") + naoSim});
    d.titulo(QStringLiteral("ALTA"));
    d.linha({QStringLiteral("Alta:"), QStringLiteral("Data:"), QStringLiteral("Hora (24h): ")});
    d.linha({QStringLiteral("Estado Vital na Saída: (0) Vivo  (1)  Morto"), QStringLiteral("Destino: (1) Alta  (2) Transferência")});
    d.linha({QStringLiteral("Médico plantonista (saída):"), QStringLiteral("Soma do TISS 28:")});
    d.linha({QStringLiteral("Readimissões: (0) Não  (1) Sim."), QStringLiteral("Readimissão - dias após a alta:")});

    Band& rod = r.addBand(BandType::PageFooter, 18);
    // A title and one row take 11.3 of the 18 mm.
    ApacheLinhas f{rod, 0, L};
    f.titulo(QStringLiteral("FOLLOW - UP"));
    f.linha({QStringLiteral("Alta Hospitalar: ___/___/___"), QStringLiteral("Reabilitação após 180 dias: (1) Vivo  (2) Morto"),
             QStringLiteral("Escala de Barthel:")});
    return r.layout();
}
