#include "clinical_documents/xFormulariosEmBranco.h"

#include <QtCore/QStringList>
#include <functional>

#include "clinical_documents/FormularioPapel.h"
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

// The company block, then the title centred under it.
void emBrancoCabecalho(report::Report& r, const QString& titulo)
{
    using namespace report;
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 31);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 24, L, 6, titulo, emBrancoFonte(12, true)).align = Align::Center;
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

report::Band& TFormularioEmBranco::monta(const QString& titulo, bool paisagem, double alturaCorpo)
{
    using namespace report;
    Report& r = *m_relatorio;
    r.title = titulo;
    r.setPage(Paper::A4, paisagem ? Orientation::Landscape : Orientation::Portrait, paisagem ? Margins{8, 8, 8, 8} : Margins{10, 8, 10, 8});
    emBrancoCabecalho(r, titulo);
    return r.addBand(BandType::Title, alturaCorpo);
}

TFichaObstetrica1::TFichaObstetrica1(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Ficha de Obstetrica"), false, 235);
    const double L = r.page().bodyWidth();
    db::Query* pac = DadosPacientes()->Paciente;
    corpo.addExpression(0, 0, 130, 5, emBrancoDado(EmBranco, QStringLiteral("NOME DA MÃE "), [pac] { return campo(pac, "A_NOME"); }))
        .font = emBrancoFonte(9, true);
    corpo.addExpression(132, 0, L - 132, 5, emBrancoDado(EmBranco, QStringLiteral("GRUPO SANGUINEO "), [pac] { return campo(pac, "SANGUE"); }))
        .font = emBrancoFonte(9, true);
    double y = 7;
    formulariopapel::secao(corpo, y, L, QStringLiteral("DADOS MATERNOS"),
                  {QStringLiteral("Idade: ______  Altura: ______  Ganho de peso: ______  Gestações: ______  Paridade: ______"),
                   QStringLiteral("Grupo sanguíneo e Rh: ______  Fumo: (  ) Sim (  ) Não  Sensibilização: (  ) Sim (  ) Não"),
                   QStringLiteral("Pré-natal: (  ) Sim (  ) Não  Nº de consultas: ______  Alergias: ______________________"),
                   QStringLiteral("Antecedentes obstétricos: ____________________________________________"),
                   QStringLiteral("Sorologias: ____________________________  Observações: ____________________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("DADOS DO PARTO"),
                  {QStringLiteral("1-PARTO ASSISTIDO POR: ______________  2-EPISIOTOMIA: (  ) Sim (  ) Não  3-ANESTESIA: __________"),
                   QStringLiteral("4-LACERAÇÃO: __________  5-D.U.M.: ____/____/______  6-IDADE GESTACIONAL: ______ semanas"),
                   QStringLiteral("7-ROTURA DAS MEMBRANAS: ____:____  8-DURAÇÃO DO TRABALHO DE PARTO: ______"),
                   QStringLiteral("9-TIPO DE PARTO E APRESENTAÇÃO: ______________  10-LÍQUIDO AMNIÓTICO: ______________"),
                   QStringLiteral("11-PATOLOGIA: ______________  12-PLACENTA E MEMBRANAS: ______________"),
                   QStringLiteral("13-CORDÃO UMBILICAL: ______________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("IDENTIFICAÇÃO DO RECÉM-NASCIDO"),
                  {QStringLiteral("Data de nascimento: ____/____/______  Hora: ____:____  Sexo: (  ) M (  ) F"),
                   QStringLiteral("Enfermeiro(a): ______________________  Téc/ Aux. de Enfermagem: ______________________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("II-Antecedentes"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("III-DADOS DO PARTO"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("DADOS OBRIGÁTORIOS"),
                  {QStringLiteral("Condições ao nascer: ______________________________"),
                   QStringLiteral("Exames maternos: VDRL (  )  HIV (  )  Hepatite B (  )  Toxoplasmose (  )")});
    formulariopapel::rodape(r, QStringLiteral("FichaObstetricia1"), true);
}

TFichaObstetrica2::TFichaObstetrica2(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Ficha Obstetrica Verso"), false, 235);
    const double L = r.page().bodyWidth();
    double y = 0;
    formulariopapel::secao(corpo, y, L, QStringLiteral("RECÉM-NASCIDO"),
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
    formulariopapel::secao(corpo, y, L, QStringLiteral("IV- CUIDADOS REALIZADOS:"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("V- EXAME NEUROLOGICO (Reflexos)"), {QString(), QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("DESTINO"),
                  {QStringLiteral("Reanimação: (  ) Sim (  ) Não   (  ) Alojamento Conjunto  (  ) Berçario  (  ) UTI  (  ) Transferência  (  ) Necrotério"),
                   QStringLiteral("Eliminações: ______________  Malformações: ______________  Sinais vitais: ______________")});
    formulariopapel::secao(corpo, y, L, QStringLiteral("Exame Fisico Imediato"),
                  {QStringLiteral("Cabeça: ______________  Tórax: ______________  Abdome: ______________"),
                   QStringLiteral("Membros: ______________  Genitália: ______________  Capurro: ______")});
    y += 8;
    const double w = (L - 10) / 3;
    const QStringList assinaturas{QStringLiteral("Enfermeiro(a)"), QStringLiteral("Téc/ Aux. de Enfermagem"), QStringLiteral("Médico(a)")};
    for (int i = 0; i < 3; ++i) {
        corpo.addShape(i * (w + 5), y, w, 0.3, ShapeType::HorizontalLine);
        corpo.addLabel(i * (w + 5), y + 1, w, 4.5, assinaturas[i], emBrancoFonte(8)).align = Align::Center;
    }
    formulariopapel::rodape(r, QStringLiteral("FichaObstetricia2"), true);
}

TRPME::TRPME(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Prescrição Médica e Relatório de Enfermagem"), true, 150);
    const double L = r.page().bodyWidth();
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
    formulariopapel::rodape(r, QStringLiteral("RPME"), false);
}

TFormAudiometria::TFormAudiometria(QObject* parent) : TFormularioEmBranco(parent)
{
    using namespace report;
    Report& r = *m_relatorio;
    Band& corpo = monta(QStringLiteral("Audiometria Ocupacional"), false, 230);
    const double L = r.page().bodyWidth();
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
    formulariopapel::secao(corpo, y, L, QStringLiteral("MASCARAMENTO"), {QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("RECONHECIMENTO FALA"), {QString()});
    formulariopapel::secao(corpo, y, L, QStringLiteral("LEGENDA"),
                  {QStringLiteral("Via aérea: O orelha direita   X orelha esquerda      Via óssea: < orelha direita   > orelha esquerda")});
    formulariopapel::rodape(r, QStringLiteral("FormularioAudiometria"), true);
}
