/*
 * Builds the glasses prescription as one A5 report and returns it laid out. It first brings the
 * shared attendance, patient and insurer datasets to the right rows, because the texts are read
 * from them while the bands are built. The bands are chained: the title, then the body with the
 * patient's name, then its child with the refraction, and last that band's child with the
 * signature. Text that grows in the refraction band therefore moves the signature down. The shared
 * datasets are left open and positioned afterwards.
 */
#include "clinical_documents/ReceitaOculos.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>

#include "clinical_documents/ReceitaComum.h"
#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace {

// One eye's row: the caption at the left, then four captioned boxes.
void receitaOculosLinha(report::Band& b, double y, const QString& olho, const QString (&valores)[4])
{
    using namespace report;
    // The order here must match the order of the values passed in: spherical, cylindrical, axis,
    // DNP.
    static const char* const titulos[] = {"Esferico", "Cilindrico", "Eixo", "DNP"};
    b.addLabel(0, y + 5, 22, 6, olho, Font(QStringLiteral("Arial"), 10, true));
    for (int i = 0; i < 4; ++i) {
        // Boxes of 24 mm with a 2 mm gap start at 24, 50, 76 and 102, so the last ends at 126,
        // inside the 128 mm page width.
        const double x = 24 + i * 26;
        b.addLabel(x, y, 24, 4.5, QString::fromLatin1(titulos[i]), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
        b.addLabel(x, y + 4.5, 24, 7, valores[i], Font(QStringLiteral("Arial"), 11, true))
            .setAlign(Align::Center)
            .setVAlign(VAlign::Center)
            .setFrame(Frame::box());
    }
}

}  // namespace

report::Document TReceitaOculos(const ValoresReceitaOculos& v, bool comCabecalho)
{
    using namespace report;
    using receita::campo;
    db::Query* cps = DadosAtendimento()->CPS1;
    // The attendance may not have been opened yet, and its columns would then read as empty.
    if (!cps->active()) cps->open();
    // Has to come before the patient's name is read for the "Para:" line below.
    Dados()->FixaPaciente(campo(cps, "CODIGOPAC"));
    db::Query* convenio = DadosConvenios()->Convenio;
    if (!convenio->active()) convenio->open();
    // The insurer's row decides whether the professional's name or APELIDO is printed in the
    // signature, so it is located before that point. With no attendance there is no key to look
    // for, and the insurer stays where it was.
    if (!cps->isEmpty()) convenio->locate(QStringLiteral("CONVENIO"), {cps->fieldByName(QStringLiteral("CONVENIO"))->value()});
    db::Query* empresa = DadosEmpresa()->Empresas;

    Report r;
    r.title = QStringLiteral("Receita de Óculos");
    r.setPage(Paper::A5, Orientation::Portrait, {10, 10, 10, 10});
    // The A5 width of 148 mm less the two side margins of 10 mm.
    const double largura = 128;
    const Font pequena(QStringLiteral("Arial"), 8);
    const Font negrito(QStringLiteral("Arial"), 10, true);

    // The title needs about 10 mm from y. With the company block y is 24 and the rule falls at 33,
    // within 36; without it the rule falls at 9, within 12.
    Band& cab = r.addBand(BandType::Title, comCabecalho ? 36 : 12);
    double y = 0;
    if (comCabecalho) {
        ImageItem& logo = cab.addDbImage(0, 0, 24, 20, QStringLiteral("LOGO"), empresa);
        // The logo is stretched to fill its 24 by 20 mm box.
        logo.keepAspect = false;
        Font nome(QStringLiteral("Arial"), 12, true, true);
        cab.addLabel(26, 0, largura - 26, 6, campo(empresa, "RAZAOSOCIAL"), nome);
        // A long address takes a second line; the lines under it move down.
        cab.addLabel(26, 6, largura - 26, 6, QStringLiteral("Endereço: ") + receita::enderecoEmpresa(), pequena);
        cab.addLabel(26, 12, 60, 4, QStringLiteral("Cidade..: ") + campo(empresa, "CIDADE"), pequena);
        cab.addLabel(88, 12, largura - 88, 4, QStringLiteral("CNPJ: ") + campo(empresa, "CNPJ"), pequena);
        cab.addLabel(26, 16, 60, 4, QStringLiteral("Tel: ") + campo(empresa, "TELEFONE"), pequena);
        cab.addLabel(26, 20, largura - 26, 4, QStringLiteral("E-mail..: ") + campo(empresa, "EMAIL"), pequena);
        y = 24;
    }
    cab.addLabel(0, y, largura, 7, QStringLiteral("Receita Médica"), Font(QStringLiteral("Arial"), 14, true, true)).setAlign(Align::Center);
    cab.addShape(0, y + 9, largura, 0.5, ShapeType::HorizontalLine, 0.4);

    Band& corpo = r.addBand(BandType::Summary, 12);
    corpo.addLabel(0, 2, 14, 6, QStringLiteral("Para:"));
    corpo.addLabel(14, 2, largura - 14, 6, campo(DadosPacientes()->Paciente, "A_NOME"), negrito);

    // The prescription; the return and the observation wrap and push the band down.
    Band& receita = corpo.addChild(86);
    // Lets the band grow with its two memos; the signature band hangs below as a child and follows
    // the new height.
    receita.autoStretch = true;
    receita.addLabel(0, 0, largura, 7, QStringLiteral("Receita de Óculos"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    // Both arrays keep the order of the captions in receitaOculosLinha; swapping two entries would
    // print a value under the wrong heading.
    const QString direito[4] = {v.w_Esferico, v.w_Cilindrico, v.w_Eixo, v.w_DNP};
    const QString esquerdo[4] = {v.w_Esferico1, v.w_Cilindrico1, v.w_Eixo1, v.w_DNP1};
    receitaOculosLinha(receita, 10, QStringLiteral("Direito"), direito);
    receitaOculosLinha(receita, 24, QStringLiteral("Esquerdo"), esquerdo);
    // Sits at x 50, under the cylindrical column, and at 38, which is 14 mm below the left eye's
    // row, the same step as between the two eyes.
    receita.addLabel(50, 38, 24, 4.5, QStringLiteral("Adição Perto"), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
    receita.addLabel(50, 42.5, 24, 7, v.w_AdicaoPerto, Font(QStringLiteral("Arial"), 11, true))
        .setAlign(Align::Center)
        .setVAlign(VAlign::Center)
        .setFrame(Frame::box());
    receita.addLabel(0, 56, 24, 5, QStringLiteral("Retorno:"), negrito);
    receita.addMemo(24, 56, largura - 24, 5, v.w_retorno);
    receita.addLabel(0, 66, 24, 5, QStringLiteral("Observação:"), negrito);
    receita.addMemo(24, 66, largura - 24, 5, v.W_obS);

    // The signature: the professional of the logged user, else the attendance's responsible one.
    Band& rodape = receita.addChild(42);
    const int logado = receita::medicoLogado();
    int codigo = logado;
    // A user without a professional has code 0, and the name then comes from the attendance's
    // MEDRESP.
    if (codigo <= 0) codigo = receita::campoInteiro(cps, "MEDRESP");
    const receita::Profissional p = receita::leProfissional(codigo);
    // The signature picture is the logged user's professional's only.
    const QImage assinatura = logado > 0 ? receita::assinatura(logado) : QImage();
    // Centred over the rule: 34 mm on each side of a 60 mm picture makes 128. Without a picture
    // the space stays blank above the line.
    if (!assinatura.isNull()) rodape.addImage(34, 0, 60, 16, assinatura);
    rodape.addShape(24, 17, largura - 48, 0.3, ShapeType::HorizontalLine);
    // When the code names nobody, the line and the place and date still print, without a name
    // under them.
    if (p.achado) {
        rodape.addLabel(0, 18, largura, 5, p.nomeImpresso(), negrito).setAlign(Align::Center);
        rodape.addLabel(0, 23, largura, 5, p.tipoConselho + QStringLiteral(":") + p.cremeb + QStringLiteral(" / ") + p.ufCremeb)
            .setAlign(Align::Center);
        rodape.addLabel(0, 28, largura, 5, p.especialidade).setAlign(Align::Center);
    }
    // The date printed is the attendance's, not the day of printing, so a reprint carries the same
    // date.
    const QDateTime data = receita::campoData(cps, "A_DATAFAT");
    Font local(QStringLiteral("Arial"), 9, false, true);
    local.underline = true;
    rodape.addLabel(0, 35, largura, 5, campo(empresa, "CIDADE") + QStringLiteral(", ") + data.toString(QStringLiteral("dd/MM/yyyy")), local)
        .setAlign(Align::Center);
    return r.layout();
}
