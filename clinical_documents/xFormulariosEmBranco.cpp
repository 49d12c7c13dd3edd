#include "clinical_documents/xFormulariosEmBranco.h"

#include <QtCore/QStringList>
#include <functional>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosAtendimento.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

using receita::campo;

report::Font emBrancoFonte(double tamanho = 8, bool negrito = false)
{
    return report::Font(QStringLiteral("Arial"), tamanho, negrito);
}

QString emBrancoAtendente()
{
    const QString apelido = campo(DadosUsuarios()->Vendedor, "APELIDO");
    return apelido.isEmpty() ? campo(DadosUsuarios()->Vendedor, "A_NOME") : apelido;
}

// The company block, then the title centred under it.
void emBrancoCabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 31);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, titulo, emBrancoFonte(12, true)).align = Align::Center;
}

void emBrancoRodape(report::Report& r, const QString& nomeLayout, bool atendente)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& rodape = r.addBand(BandType::PageFooter, 9);
    const Font pequena = emBrancoFonte(7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 60, 3.5, QStringLiteral("Tavrolin - Sistema de Gestão Hospitalar"), pequena);
    rodape.addSystemData(62, 1, 25, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(88, 1, 22, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    if (atendente) rodape.addExpression(112, 1, 60, 3.5, [] { return QStringLiteral("Atendente: ") + emBrancoAtendente(); }).font = pequena;
    rodape.addLabel(0, 5, 60, 3, nomeLayout, emBrancoFonte(5));
}

// A heading in a box over lines to be filled, each a label and a rule.
void emBrancoSecao(report::Band& b, double& y, double L, const QString& titulo, const QStringList& linhas)
{
    using namespace report;
    const double altura = 6 + linhas.size() * 5.5;
    b.addShape(0, y, L, altura, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, L - 2, 4.5, titulo, emBrancoFonte(9, true));
    double yy = y + 6;
    for (const QString& l : linhas) {
        b.addLabel(2, yy, L - 4, 4.5, l, emBrancoFonte(8));
        yy += 5.5;
    }
    y += altura + 1.5;
}

// A patient value, or nothing on a blank form.
std::function<QString()> emBrancoDado(const bool& emBranco, const QString& rotulo, std::function<QString()> valor)
{
    return [&emBranco, rotulo, valor] { return rotulo + (emBranco ? QString() : valor()); };
}

}  // namespace

TFormularioEmBranco::TFormularioEmBranco(QObject* parent) : QObject(parent), m_relatorio(std::make_unique<report::Report>()) {}

TFormularioEmBranco::~TFormularioEmBranco() = default;

report::Document TFormularioEmBranco::Documento() { return m_relatorio->layout(); }

TFichaObstetrica1::TFichaObstetrica1(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha de Obstetrica");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    emBrancoCabecalho(r, QStringLiteral("Ficha de Obstetrica"));
    Band& corpo = r.addBand(BandType::Title, 235);
    db::Query* pac = DadosPacientes()->Paciente;
    corpo.addExpression(0, 0, 130, 5, emBrancoDado(EmBranco, QStringLiteral("NOME DA MÃE "), [pac] { return campo(pac, "A_NOME"); }))
        .font = emBrancoFonte(9, true);
    corpo.addExpression(132, 0, L - 132, 5, emBrancoDado(EmBranco, QStringLiteral("GRUPO SANGUINEO "), [pac] { return campo(pac, "SANGUE"); }))
        .font = emBrancoFonte(9, true);
    double y = 7;
    emBrancoSecao(corpo, y, L, QStringLiteral("DADOS MATERNOS"),
                  {QStringLiteral("Idade: ______  Altura: ______  Ganho de peso: ______  Gestações: ______  Paridade: ______"),
                   QStringLiteral("Grupo sanguíneo e Rh: ______  Fumo: (  ) Sim (  ) Não  Sensibilização: (  ) Sim (  ) Não"),
                   QStringLiteral("Pré-natal: (  ) Sim (  ) Não  Nº de consultas: ______  Alergias: ______________________"),
                   QStringLiteral("Antecedentes obstétricos: ____________________________________________"),
                   QStringLiteral("Sorologias: ____________________________  Observações: ____________________")});
    emBrancoSecao(corpo, y, L, QStringLiteral("DADOS DO PARTO"),
                  {QStringLiteral("1-PARTO ASSISTIDO POR: ______________  2-EPISIOTOMIA: (  ) Sim (  ) Não  3-ANESTESIA: __________"),
                   QStringLiteral("4-LACERAÇÃO: __________  5-D.U.M.: ____/____/______  6-IDADE GESTACIONAL: ______ semanas"),
                   QStringLiteral("7-ROTURA DAS MEMBRANAS: ____:____  8-DURAÇÃO DO TRABALHO DE PARTO: ______"),
                   QStringLiteral("9-TIPO DE PARTO E APRESENTAÇÃO: ______________  10-LÍQUIDO AMNIÓTICO: ______________"),
                   QStringLiteral("11-PATOLOGIA: ______________  12-PLACENTA E MEMBRANAS: ______________"),
                   QStringLiteral("13-CORDÃO UMBILICAL: ______________")});
    emBrancoSecao(corpo, y, L, QStringLiteral("IDENTIFICAÇÃO DO RECÉM-NASCIDO"),
                  {QStringLiteral("Data de nascimento: ____/____/______  Hora: ____:____  Sexo: (  ) M (  ) F"),
                   QStringLiteral("Enfermeiro(a): ______________________  Téc/ Aux. de Enfermagem: ______________________")});
    emBrancoSecao(corpo, y, L, QStringLiteral("II-Antecedentes"), {QString(), QString()});
    emBrancoSecao(corpo, y, L, QStringLiteral("III-DADOS DO PARTO"), {QString(), QString()});
    emBrancoSecao(corpo, y, L, QStringLiteral("DADOS OBRIGÁTORIOS"),
                  {QStringLiteral("Condições ao nascer: ______________________________"),
                   QStringLiteral("Exames maternos: VDRL (  )  HIV (  )  Hepatite B (  )  Toxoplasmose (  )")});
    emBrancoRodape(r, QStringLiteral("FichaObstetricia1"), true);
}

TFichaObstetrica2::TFichaObstetrica2(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Ficha Obstetrica Verso");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    emBrancoCabecalho(r, QStringLiteral("Ficha Obstetrica Verso"));
    Band& corpo = r.addBand(BandType::Title, 235);
    double y = 0;
    emBrancoSecao(corpo, y, L, QStringLiteral("RECÉM-NASCIDO"),
                  {QStringLiteral("Peso: ________ g  Perímetro cefálico: ______ cm  Perímetro torácico: ______ cm  Comprimento: ______ cm"),
                   QStringLiteral("14- AMAMENTAÇÃO: RN COLOCADO NO PEITO AO NASCER?  (  ) Sim  (  ) Não")});
    // The APGAR table: five signs scored at the 1st and 5th minute.
    corpo.addLabel(0, y, L, 5, QStringLiteral("GRAUS DE APGAR"), emBrancoFonte(9, true));
    y += 5.5;
    const QStringList cabecalho{QStringLiteral("Sinal"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1º min"),
                                QStringLiteral("5º min")};
    const QStringList sinais{QStringLiteral("Batimentos cardíacos"), QStringLiteral("Respiração"), QStringLiteral("Tônus muscular"),
                             QStringLiteral("Irritabilidade reflexa"), QStringLiteral("Cor"), QStringLiteral("TOTAL ")};
    const double larguras[] = {60, 25, 25, 25, 25, 25};
    for (int linha = 0; linha <= sinais.size(); ++linha) {
        double x = 0;
        for (int col = 0; col < 6; ++col) {
            const QString t = linha == 0 ? cabecalho[col] : (col == 0 ? sinais[linha - 1] : QString());
            Item& c = corpo.addLabel(x, y, larguras[col], 5, t, emBrancoFonte(8, linha == 0));
            c.frame = Frame::box(0.2);
            x += larguras[col];
        }
        y += 5;
    }
    y += 2;
    emBrancoSecao(corpo, y, L, QStringLiteral("IV- CUIDADOS REALIZADOS:"), {QString(), QString()});
    emBrancoSecao(corpo, y, L, QStringLiteral("V- EXAME NEUROLOGICO (Reflexos)"), {QString(), QString()});
    emBrancoSecao(corpo, y, L, QStringLiteral("DESTINO"),
                  {QStringLiteral("Reanimação: (  ) Sim (  ) Não   (  ) Alojamento Conjunto  (  ) Berçario  (  ) UTI  (  ) Transferência  (  ) Necrotério"),
                   QStringLiteral("Eliminações: ______________  Malformações: ______________  Sinais vitais: ______________")});
    emBrancoSecao(corpo, y, L, QStringLiteral("Exame Fisico Imediato"),
                  {QStringLiteral("Cabeça: ______________  Tórax: ______________  Abdome: ______________"),
                   QStringLiteral("Membros: ______________  Genitália: ______________  Capurro: ______")});
    y += 8;
    const double w = (L - 10) / 3;
    const QStringList assinaturas{QStringLiteral("Enfermeiro(a)"), QStringLiteral("Téc/ Aux. de Enfermagem"), QStringLiteral("Médico(a)")};
    for (int i = 0; i < 3; ++i) {
        corpo.addShape(i * (w + 5), y, w, 0.3, ShapeType::HorizontalLine);
        corpo.addLabel(i * (w + 5), y + 1, w, 4.5, assinaturas[i], emBrancoFonte(8)).align = Align::Center;
    }
    emBrancoRodape(r, QStringLiteral("FichaObstetricia2"), true);
}

TRPME::TRPME(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Prescrição Médica e Relatório de Enfermagem");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    const double L = r.page().bodyWidth();
    emBrancoCabecalho(r, QStringLiteral("Prescrição Médica e Relatório de Enfermagem"));
    Band& corpo = r.addBand(BandType::Title, 150);
    corpo.addLabel(0, 0, L, 5, QStringLiteral("SERVIÇO DE ENFERMAGEM"), emBrancoFonte(10, true)).align = Align::Center;
    db::Query* pac = DadosPacientes()->Paciente;
    db::Query* cps = DadosAtendimento()->CPS1;
    corpo.addExpression(0, 6, 130, 5, emBrancoDado(EmBranco, QStringLiteral("NOME: "), [pac] { return campo(pac, "A_NOME"); })).font =
        emBrancoFonte(9);
    corpo.addExpression(132, 6, 45, 5, [this] { return QStringLiteral("ENF: ") + w_Ala; }).font = emBrancoFonte(9);
    corpo.addExpression(178, 6, 40, 5, [this] { return QStringLiteral("LEITO ") + w_Leito; }).font = emBrancoFonte(9);
    corpo.addExpression(220, 6, L - 220, 5,
                        emBrancoDado(EmBranco, QStringLiteral("Nº PRONTUÁRIO "), [cps] { return campo(cps, "CODIGOCPS"); }))
        .font = emBrancoFonte(9);
    const struct {
        double w;
        const char* titulo;
    } colunas[] = {{25, "DATA"}, {120, "PRESCRIÇÃO MÉDICA"}, {0, "APRAZAMENTO DE ENFERMAGEM"}, {25, "RUBRICA ENFERM."}};
    double x = 0;
    const double resto = L - 25 - 120 - 25;
    for (const auto& c : colunas) {
        const double w = c.w > 0 ? c.w : resto;
        Item& t = corpo.addLabel(x, 12, w, 6, QString::fromUtf8(c.titulo), emBrancoFonte(8, true));
        t.align = Align::Center;
        t.frame = Frame::box(0.2);
        corpo.addShape(x, 18, w, 125, ShapeType::Rectangle);
        x += w;
    }
    for (double yy = 26; yy < 143; yy += 8) corpo.addShape(0, yy, L, 0.1, ShapeType::HorizontalLine, 0.1);
    corpo.addLabel(25, 137, 120, 5, QStringLiteral("Assinatura"), emBrancoFonte(7)).align = Align::Right;
    emBrancoRodape(r, QStringLiteral("RPME"), false);
}

TFormAudiometria::TFormAudiometria(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Formulário de Audiometria");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    emBrancoCabecalho(r, QStringLiteral("Audiometria Ocupacional"));
    Band& corpo = r.addBand(BandType::Title, 230);
    db::Query* pac = DadosPacientes()->Paciente;
    const auto dado = [&corpo, this](double x, double y, double w, const QString& rotulo, std::function<QString()> valor) {
        corpo.addExpression(x, y, w, 5, emBrancoDado(EmBranco, rotulo, std::move(valor))).font = emBrancoFonte(9);
    };
    dado(0, 0, 120, QStringLiteral("NOME: "), [pac] { return campo(pac, "A_NOME"); });
    corpo.addLabel(122, 0, L - 122, 5, QStringLiteral("IDADE:______________ANOS"), emBrancoFonte(9));
    dado(0, 6, 80, QStringLiteral("IDENTIDADE: "), [pac] { return campo(pac, "IDENTIDADE"); });
    corpo.addLabel(82, 6, 60, 5, QStringLiteral("D.N:______/______/________"), emBrancoFonte(9));
    dado(0, 12, 80, QStringLiteral("FUNÇÃO: "), [pac] { return campo(pac, "TRABALHO"); });
    corpo.addLabel(82, 12, L - 82, 5, QStringLiteral("EMPRESA:"), emBrancoFonte(9));
    corpo.addLabel(0, 18, 60, 5, QStringLiteral("DATA:______/______/______"), emBrancoFonte(9));
    corpo.addLabel(62, 18, 60, 5, QStringLiteral("AUDIÔMETRO: AVS 500"), emBrancoFonte(9));
    corpo.addLabel(0, 24, L, 5,
                   QStringLiteral("(   ) Admissional   (   ) Demissional   (   ) Periódico   (   ) Retorno ao Trabalho   (   ) Mudança de Função"),
                   emBrancoFonte(9));
    // Two audiograms: frequencies across, -10 to 120 dB down.
    const QStringList frequencias{"250", "500", "1000", "1500", "2000", "3000", "4000", "6000", "8000"};
    const double largura = (L - 10) / 2, esquerda = 10, passoX = (largura - esquerda) / frequencias.size(), passoY = 5;
    const QStringList titulos{QStringLiteral("AUDIOGRAMA ORELHA DIREITA"), QStringLiteral("AUDIOGRAMA ORELHA ESQUERDA")};
    for (int lado = 0; lado < 2; ++lado) {
        const double x0 = lado * (largura + 10), y0 = 32;
        corpo.addLabel(x0, y0, largura, 5, titulos[lado], emBrancoFonte(9, true)).align = Align::Center;
        for (int i = 0; i < frequencias.size(); ++i)
            corpo.addLabel(x0 + esquerda + i * passoX, y0 + 5, passoX, 4, frequencias[i], emBrancoFonte(6)).align = Align::Center;
        for (int db = -10, linha = 0; db <= 120; db += 10, ++linha) {
            const double yy = y0 + 10 + linha * passoY;
            corpo.addLabel(x0, yy - 2, esquerda - 1, 4, QString::number(db), emBrancoFonte(6)).align = Align::Right;
            corpo.addShape(x0 + esquerda, yy, largura - esquerda, 0.1, ShapeType::HorizontalLine, 0.1);
        }
        for (int i = 0; i <= frequencias.size(); ++i)
            corpo.addShape(x0 + esquerda + i * passoX, y0 + 10, 0.1, 13 * passoY, ShapeType::VerticalLine, 0.1);
    }
    double y = 32 + 10 + 14 * passoY + 4;
    emBrancoSecao(corpo, y, L, QStringLiteral("MASCARAMENTO"), {QString()});
    emBrancoSecao(corpo, y, L, QStringLiteral("RECONHECIMENTO FALA"), {QString()});
    emBrancoSecao(corpo, y, L, QStringLiteral("LEGENDA"),
                  {QStringLiteral("Via aérea: O orelha direita   X orelha esquerda      Via óssea: < orelha direita   > orelha esquerda")});
    emBrancoRodape(r, QStringLiteral("FormularioAudiometria"), true);
}
