/*
 * Builds the "Folha de Internamento" in two variants from one routine, for the current attendance
 * and its patient. Documento first has the shared datasets positioned, looks up the ward and bed,
 * and stores what it computed in the w_ fields. It then draws the header, the identification boxes
 * both variants share, and the part chosen by m_termo: blank areas for the physician, or the
 * consent and declaration. A single running y, in millimetres, places everything in the body band,
 * so each piece depends on the heights added before it. The helpers in fichaintersus supply the
 * dated line and the ward and bed names.
 */
#include "prints/FichasInterSUSPac.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <utility>
#include <vector>

#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"
#include "prints/FichasAtendimentoComum.h"

namespace fichaintersus {

QString LinhaData(const QString& lugar, const QDate& dia)
{
    // Without a valid date the place stands alone, so no comma or "de" is left hanging after it.
    if (!dia.isValid()) return lugar.trimmed();
    return lugar.trimmed() + QStringLiteral(", ") + QString::number(dia.day()) + QStringLiteral(" de ") + fichasatend::nomeMes(dia.month()) +
           QStringLiteral(" de ") + QString::number(dia.year());
}

// The fallback reads the row the company dataset is on at the time of the call, so the result
// follows whichever company is current then. A parameter holding just spaces counts as empty.
QString Lugar()
{
    const QString p = LeParametro(QStringLiteral("CidadeFichaInterSUSPac1")).trimmed();
    return p.isEmpty() ? impressao::texto(DadosEmpresa()->Empresas, "CIDADE") : p;
}

// Takes the bed as text because it comes straight from a dataset column. Both names come from one
// joined row, so they are either found together or both left blank.
AlaLeito LeAlaLeito(const QString& leito)
{
    bool ok = false;
    const qint64 numero = leito.trimmed().toLongLong(&ok);
    // An empty or non-numeric bed fails the conversion and returns blanks before any query is
    // made. An attendance without a bed takes this way out.
    if (!ok) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The ward is reached through the bed's A_GRUPO. As the join is an inner one, a bed whose
    // group matches no ward yields no row, and then the bed's name is blank too.
    q.setSql(QStringLiteral("SELECT ALAS.A_NOME AS ALA, LEITOS.A_NOME AS LEITO FROM LEITOS INNER JOIN ALAS ON ALAS.A_ALA = LEITOS.A_GRUPO "
                            "WHERE LEITOS.LEITO = :LEITO"));
    q.setParam(QStringLiteral("LEITO"), numero);
    q.open();
    if (q.isEmpty()) return {};
    return {impressao::texto(&q, "ALA"), impressao::texto(&q, "LEITO")};
}

}  // namespace fichaintersus

namespace {

using namespace report;

// This helper and the next read the row their dataset is on, so they give the right attendance and
// patient once Documento has called posiciona.
QString interSusPacC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString interSusPacP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }

// The consent of the second sheet, as the official form words it.
const char* const kInterSusPacTermo =
    "Declaro consentir em ser submetido(a) a quaisquer tratamento clínicos  e cirúrgicos, exames, procedimentos anestésicos e "
    "transfusões de sangue que se fizerem necessários, a critério da equipe médica desta instituição, estando ciente dos riscos "
    "que deles podem decorrer. Declaro ainda ter sido informado(a) das normas internas do hospital, que me comprometo a cumprir, "
    "e que me é assegurado o direito de elogiar ou reclamar do atendimento recebido junto ao serviço social do ambulatório "
    "desta instituição.";

}  // namespace

TFicha_InterSUSPac::TFicha_InterSUSPac(QObject* parent) : TFicha_InterSUSPac(false, parent) {}
// The public constructor delegates here with false and TFicha_InterSUSPac1 with true. The flag is
// set once and decides the object name, the body and the name given to the footer.
TFicha_InterSUSPac::TFicha_InterSUSPac(bool termo, QObject* parent) : QObject(parent), m_termo(termo)
{
    setObjectName(termo ? QStringLiteral("Ficha_interSUSPac1") : QStringLiteral("Ficha_interSUSPac"));
}
TFicha_InterSUSPac::~TFicha_InterSUSPac() = default;

// Draws from top to bottom and returns the finished layout. The w_ fields are assigned again on
// each call, so a second print with the same object doesn't keep values of the first.
report::Document TFicha_InterSUSPac::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    // The attendance's patient and insurer.
    fichasatend::posiciona();
    const fichaintersus::AlaLeito al = fichaintersus::LeAlaLeito(interSusPacC("A_LEITO"));
    w_Ala = al.ala;
    w_Leito = al.leito;
    // Computed for the consent variant, which prints it twice; the first variant clears it. The
    // date is the attendance's A_DATAFAT, not the day of printing.
    w_LinhaData = m_termo ? fichaintersus::LinhaData(fichaintersus::Lugar(), db::columnDateTime(cps, "A_DATAFAT").date()) : QString();

    Report r;
    r.title = QStringLiteral("Folha de Internamento");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // A4 is 210 mm wide, so margins of 10 leave L = 190. The box widths below are fixed numbers
    // plus one that takes the rest of L.
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 6.5, true);
    const Font val(QStringLiteral("Arial"), 8);
    const Font neg(QStringLiteral("Arial"), 9, true);

    Band& cab = fichasatend::cabecalho(r, 34);
    const double topo = fichasatend::kAlturaEmpresa;
    cab.addLabel(0, topo, L - 50, 7, QStringLiteral("Folha de Internamento"), Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    cab.addLabel(L - 48, topo, 48, 6, interSusPacC("CODIGOCPS"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Right);
    cab.addLabel(0, topo + 7.5, 10, 4, QStringLiteral("Data:"), rot);
    cab.addLabel(10, topo + 7.5, 22, 4, impressao::data(cps, "A_DATAFAT"), val);
    cab.addLabel(34, topo + 7.5, 10, 4, QStringLiteral("Hora:"), rot);
    cab.addLabel(44, topo + 7.5, 14, 4, db::columnDateTime(cps, "A_HORA").toString(QStringLiteral("hh:mm")), val);
    cab.addShape(0, 33.5, L, 0.3, ShapeType::HorizontalLine);

    // The 240 is provisional: the real height is assigned at the end, when y is known.
    Band& corpo = r.addBand(BandType::Title, 240);
    // Both lambdas below capture y by reference and move it on, so the order of their calls is the
    // order on the page.
    double y = 1;
    // A row of boxes, each with its caption above its value; widths in mm.
    const auto linha = [&](const std::vector<std::pair<QString, std::pair<double, QString>>>& caixas, const Font& f) {
        double x = 0;
        for (const auto& [rotulo, caixa] : caixas) {
            const auto& [w, valor] = caixa;
            // Each box starts where the previous one ended. The widths of a row must add up to L
            // to close the grid at the right edge; the identity row gives 40 + 90 + 30 + (190 -
            // 160) = 190.
            corpo.addShape(x, y, w, 9, ShapeType::Rectangle);
            corpo.addLabel(x + 0.8, y + 0.4, w - 1.6, 3.2, rotulo, rot);
            corpo.addLabel(x + 0.8, y + 3.8, w - 1.6, 4.6, valor, f);
            x += w;
        }
        y += 9;
    };
    const QString nome = interSusPacP("A_NOME") + QStringLiteral(" - ") + interSusPacC("CODIGOPAC");
    // The consent variant gives the name the full width; the other splits the row into 140 and 50
    // to make room for the registration.
    if (m_termo) {
        linha({{QStringLiteral("Nome Completo"), {L, nome}}}, neg);
    } else {
        linha({{QStringLiteral("Nome Completo"), {140, nome}}, {QStringLiteral("Matricula"), {L - 140, interSusPacP("MATRICULA")}}}, neg);
    }
    linha({{QStringLiteral("Cart. Identidade"), {40, interSusPacP("IDENTIDADE")}},
           {QStringLiteral("Titular"), {90, interSusPacP("SEGURADO")}},
           {QStringLiteral("Telefone"), {30, interSusPacP("TELEFONE")}},
           {QStringLiteral("Celular"), {L - 160, interSusPacP("CELULAR")}}},
          val);
    linha({{QStringLiteral("Endereço"), {104, interSusPacP("ENDERECO")}},
           {QStringLiteral("Nº"), {16, interSusPacP("NUMERO")}},
           {QStringLiteral("Município"), {58, interSusPacP("CIDADE")}},
           {QStringLiteral("UF"), {L - 178, interSusPacP("UF")}}},
          val);
    linha({{QStringLiteral("Bairro"), {66, interSusPacP("BAIRRO")}},
           {QStringLiteral("CEP"), {22, interSusPacP("CEP")}},
           {QStringLiteral("Nascimento"), {24, impressao::data(pac, "NASC")}},
           {QStringLiteral("SEXO"), {14, interSusPacP("SEXO")}},
           {QStringLiteral("Est. Civil"), {26, interSusPacP("CIVIL")}},
           {QStringLiteral("Tipo Sanguineo"), {L - 152, interSusPacP("SANGUE")}}},
          val);
    linha({{QStringLiteral("Pai"), {L / 2, interSusPacP("PAI")}}, {QStringLiteral("Mãe"), {L / 2, interSusPacP("MAE")}}}, val);
    // The two dates take 24 each, and ward and bed share the rest equally: (190 - 48) / 2 = 71
    // each.
    linha({{QStringLiteral("Admissão"), {24, impressao::data(cps, "A_DATAFAT")}},
           {QStringLiteral("Alta"), {24, impressao::data(cps, "DATASAIDA")}},
           {QStringLiteral("Ala"), {(L - 48) / 2, w_Ala}},
           {QStringLiteral("Leito"), {(L - 48) / 2, w_Leito}}},
          val);
    linha({{QStringLiteral("Trabalho"), {L, interSusPacP("TRABALHO")}}}, val);
    // Seven rows of 9 from y = 1 end at 64, so either variant continues from 66.
    y += 2;

    if (!m_termo) {
        // The areas the physician fills in by hand.
        const auto area = [&](const QString& titulo, double altura) {
            corpo.addShape(0, y, L, altura, ShapeType::Rectangle);
            corpo.addLabel(1, y + 0.5, L - 2, 4, titulo, Font(QStringLiteral("Arial"), 8, true));
            y += altura;
        };
        // The ten areas add up to 140 mm, taking y from 66 to 206. With the signature lines the
        // body ends at 224; a taller area pushes everything after it down by the same amount.
        area(QStringLiteral("HDA"), 30);
        area(QStringLiteral("Exame Físico Geral:"), 14);
        area(QStringLiteral("Cabeça / Pescoço:"), 11);
        area(QStringLiteral("Aparelho Respiratório:"), 11);
        area(QStringLiteral("Aparelho Cardio Vascular:"), 11);
        area(QStringLiteral("Abdômen:"), 11);
        area(QStringLiteral("Genitália:"), 10);
        area(QStringLiteral("Extremidades:"), 10);
        area(QStringLiteral("D I A G N Ó S T I C O"), 16);
        area(QStringLiteral("C I R U R G I A    P R O P O S T A"), 16);
        y += 12;
        corpo.addShape(4, y, 80, 0.3, ShapeType::HorizontalLine);
        corpo.addLabel(4, y + 0.8, 80, 4, QStringLiteral("Médico"), val).setAlign(Align::Center);
        corpo.addShape(L - 84, y, 80, 0.3, ShapeType::HorizontalLine);
        corpo.addLabel(L - 84, y + 0.8, 80, 4, QStringLiteral("Ass. Paciente"), val).setAlign(Align::Center);
        y += 6;
    } else {
        const Font titulo(QStringLiteral("Arial"), 10, true);
        const Font texto(QStringLiteral("Arial"), 9);
        y += 2;
        corpo.addLabel(0, y, L, 5, QStringLiteral("TERMO DE RESPONSABILIDADE DO PACIENTE ACIMA IDENTIFICADO"), titulo).setAlign(Align::Center);
        y += 6;
        corpo.addLabel(0, y, L, 5, QStringLiteral("AUTORIZAÇÃO DE OPERAÇÃO E TRATAMENTO"), titulo).setAlign(Align::Center);
        y += 8;
        // The memo is 30 high and y then advances 34, which leaves 4 mm before the dated line. A
        // longer consent text needs both numbers raised together.
        corpo.addMemo(0, y, L, 30, QString::fromUtf8(kInterSusPacTermo)).setFont(texto).setAlign(Align::Justify);
        y += 34;
        corpo.addLabel(0, y, L, 5, w_LinhaData, texto).setAlign(Align::Right);
        // The gap of 18 is the room for a handwritten signature above the printed line; the
        // declaration below uses the same gap.
        y += 18;
        corpo.addLabel(L / 2 - 45, y, 90, 5, QStringLiteral("Ass. ____________________________________"), texto).setAlign(Align::Center);
        y += 14;
        corpo.addLabel(0, y, L, 5, QStringLiteral("RESPONSÁVEL PELO PACIENTE"), titulo).setAlign(Align::Center);
        y += 9;
        corpo.addLabel(0, y, L, 5, QStringLiteral("Eu, ") + interSusPacC("RESPONSAVEL"), texto);
        y += 6;
        corpo.addLabel(0, y, L, 5, QStringLiteral("Declaro ser responsável pelo paciente corretamente acima identificado e"), texto);
        y += 5;
        corpo.addLabel(0, y, L, 5, QStringLiteral("que estou ciente da Autorização de Operação e Tratamento."), texto);
        y += 10;
        // The declaration repeats the stored line, so both signatures carry the same place and
        // date.
        corpo.addLabel(0, y, L, 5, w_LinhaData, texto).setAlign(Align::Right);
        y += 18;
        corpo.addLabel(L / 2 - 45, y, 90, 5, QStringLiteral("Ass. ____________________________________"), texto).setAlign(Align::Center);
        y += 6;
    }
    // Replaces the provisional 240 by the height used, about 224 for the first variant and 202 for
    // the consent one. It must come after the last item and before layout.
    corpo.height = y;
    fichasatend::rodape(r, m_termo ? QStringLiteral("Ficha_interSUSPac1") : QStringLiteral("Ficha_interSUSPac"), fichasatend::atendente());
    return r.layout();
}
