/*
 * Lays out the ticket once, at construction, and fills in its values when the report asks for
 * them. The variable items are functions that read m_dados, so prepara only replaces the data and
 * the layout is never rebuilt. Call prepara before imprime; otherwise the ticket shows the
 * defaults of DadosSenha.
 */
#include "attendance/PacSenha.h"

#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

// The layout's functions hold this, so the object must outlive their use and cannot be copied.
TPacSenha::TPacSenha() : m_relatorio(std::make_unique<report::Report>()) { monta(); }

TPacSenha::~TPacSenha() = default;

void TPacSenha::prepara(const DadosSenha& dados) { m_dados = dados; }

bool TPacSenha::imprime(QString* erro) { return m_relatorio->print(report::PrintOptions{}, erro); }

void TPacSenha::monta()
{
    using report::Align;
    using report::Font;
    report::Report& r = *m_relatorio;
    // 82 x 105 mm; margins left 4, top 3, right 3, bottom 10.
    r.setCustomPage(82, 105, report::Orientation::Portrait, {4, 3, 3, 10});
    // 82 - 4 - 3 = 75 mm between the margins.
    const double largura = 82 - 4 - 3;
    // 75 - 17 = 58 mm; the QR code starts at 75 - 15.5 = 59.5, which leaves a gap of 1.5 mm.
    const double texto = largura - 17;   // beside the QR code at the top right
    // The page leaves 105 - 3 - 10 = 92 mm of height, so the band of 90 fits; the lowest item ends
    // at 75 + 7 = 82.
    report::Band& b = r.addBand(report::BandType::Title, 90);
    b.addExpression(0, 0, texto, 5, [this] { return m_dados.razaoSocial; })
        .setAlign(Align::Center)
        .font = Font(QStringLiteral("Arial Narrow"), 9, true);
    b.addLabel(0, 6, texto, 4, QStringLiteral("SECRETARIA MUNICIPAL DE SAÚDE"), Font(QStringLiteral("Arial"), 8))
        .setAlign(Align::Center);
    b.addLabel(0, 10, texto, 4, QStringLiteral("CENTRAL DE REGULAÇÃO"), Font(QStringLiteral("Arial"), 8))
        .setAlign(Align::Center);
    b.addBarcode(largura - 15.5, 0, 15.5, 15.5, report::BarcodeType::QrCode, [this] { return m_dados.codigoPac; })
        .showText = false;
    b.addLabel(0, 18, largura, 7, QStringLiteral("SENHA PARA ATENDIMENTO"), Font(QStringLiteral("Arial"), 13, true))
        .setAlign(Align::Center);
    b.addExpression(0, 27, largura, 5, [this] { return QStringLiteral("Prontuário: ") + m_dados.codigoPac; })
        .font = Font(QStringLiteral("Arial"), 10);
    b.addExpression(0, 33, largura, 6, [this] { return m_dados.nomePaciente; })
        .setAlign(Align::Center)
        .font = Font(QStringLiteral("Arial"), 11, true);
    b.addLabel(0, 41, largura, 4, QStringLiteral("Guiche"), Font(QStringLiteral("Arial"), 8));
    b.addExpression(0, 45, largura, 5, [this] { return m_dados.nomeGuiche; }).font = Font(QStringLiteral("Arial"), 10);
    b.addExpression(0, 52, largura, 14, [this] { return QStringLiteral("Senha: %1").arg(m_dados.senha); })
        .setAlign(Align::Center)
        .font = Font(QStringLiteral("Arial"), 28, true);
    // The time is the one stored in the data, by default when DadosSenha was created, so printing
    // the same data again repeats it.
    b.addExpression(0, 68, largura, 5,
                    [this] { return m_dados.impressao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); })
        .setAlign(Align::Center)
        .font = Font(QStringLiteral("Arial"), 9);
    // w_Prioridade: printed for priority tickets only.
    b.addExpression(0, 75, largura, 7, [this] { return m_dados.prioridade ? QStringLiteral("PRIORIDADE") : QString(); })
        .setAlign(Align::Center)
        .font = Font(QStringLiteral("Arial"), 14, true);
}
