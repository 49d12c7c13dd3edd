/*
 * Lays out the authorisation guide in one call: Prepara reads the shared datasets at their current
 * rows, looks up names and descriptions, fills the w_ fields and then draws the bands from them.
 * The text rules sit in the guiaautoriza namespace and touch no database, so they can be called on
 * their own. The two helpers for cells and boxes draw at absolute positions inside a band, and
 * Prepara walks down the page by adding row heights to y. The caller must place CPS1 and Inter2 on
 * the wanted rows and set dt_inicio and dt_fim beforehand, because Prepara prints that period as
 * it finds it.
 */
#include "prints/GuiaAutoriza1.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace {

using namespace report;

// The first row of a statement of the main database, its values bound.
std::unique_ptr<db::Query> guiaAutLe(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    // The lookup runs on the shared connection and inside its transaction. The caller owns the
    // query, so its fields can be read for as long as the returned pointer is kept.
    auto q = std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura);
    q->setSql(sql);
    // Names are given without the colon: "MEDICO" binds :MEDICO in the statement.
    for (const auto& [nome, valor] : valores) q->setParam(QLatin1String(nome), valor);
    q->open();
    return q;
}

// A framed cell: its caption above, its value below.
void guiaAutCelula(Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 7));
    // An empty value leaves the frame and caption alone, which is how the cells to be completed on
    // paper are drawn.
    if (!valor.isEmpty()) b.addLabel(x + 1, y + 4, w - 2, 4.5, valor, Font(QStringLiteral("Arial"), 9, true));
}

// A small square box with its caption, marked "x" when chosen.
void guiaAutCaixa(Band& b, double x, double y, const QString& rotulo, bool marcada)
{
    b.addShape(x, y, 4, 4, ShapeType::Rectangle);
    // The mark is a centred label over the same 4 by 4 area as the box, so both must move
    // together.
    if (marcada) b.addLabel(x, y, 4, 4, QStringLiteral("x"), Font(QStringLiteral("Arial"), 9, true)).setAlign(Align::Center);
    b.addLabel(x + 5, y, 26, 4, rotulo, Font(QStringLiteral("Arial"), 8));
}

}  // namespace

namespace guiaautoriza {

// The kind is trimmed before the comparison; an empty or unknown kind takes the extension's title.
QString Titulo(const QString& tipo)
{
    return tipo.trimmed() == QLatin1String("1") ? QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO")
                                                : QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO DE INTERNAÇÃO");
}

// The order is that of text, not of numbers: "5" is above "4" and so is "41", while "10" is below
// because "1" sorts before "4". "4" itself and an empty type are not surgical. Turning this into a
// numeric comparison would change the result for types of two digits.
bool Cirurgica(const QString& fatura) { return QString::compare(fatura.trimmed(), QStringLiteral("4")) > 0; }

// An unknown type gives an empty text, and the cell then prints with its caption alone.
QString Acomodacao(const QString& tipoGuia)
{
    const QString t = tipoGuia.trimmed();
    if (t == QLatin1String("1")) return QStringLiteral("Enfermaria");
    if (t == QLatin1String("2")) return QStringLiteral("Apartamento");
    if (t == QLatin1String("+")) return QStringLiteral("UTI");
    return {};
}

QString Codigos(const QStringList& codigos)
{
    QStringList partes;
    for (const QString& c : codigos) {
        // The length alone decides on the formatting, after trimming: "12345678" becomes
        // "12.34.567-8", cut after 2, 4 and 7 characters. A code of any other length is printed as
        // it came.
        const QString d = c.trimmed();
        if (d.isEmpty()) continue;
        // "99.99.999-9": the digits in place, the separators between them.
        partes << (d.size() == 8 ? d.left(2) + QLatin1Char('.') + d.mid(2, 2) + QLatin1Char('.') + d.mid(4, 3) + QLatin1Char('-') + d.mid(7) : d);
    }
    return partes.join(QStringLiteral("     "));
}

QString Nomes(const QStringList& nomes)
{
    QString texto;
    for (int i = 0; i < nomes.size(); ++i) {
        if (nomes.at(i).isEmpty()) continue;
        // The separator goes by the position in the list, so "A", an empty entry and "C" give "A,
        // C".
        texto += (i == 0 ? QString() : QStringLiteral(", ")) + nomes.at(i);
    }
    return texto;
}

}  // namespace guiaautoriza

// All lookups come first and the drawing second, since the cells print the w_ fields. These are
// set anew on each call, so one object can print several guides.
Document TGuiaAutoriza1::Prepara()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* parte = DadosInternacao()->Inter2;

    // 1. The kind of the request.
    w_Tipo = impressao::texto(parte, "TIPO") == QLatin1String("1");
    // The title and the marked box come from the same TIPO field, so the heading agrees with the
    // box.
    w_Titulo = guiaautoriza::Titulo(impressao::texto(parte, "TIPO"));
    // 3. The requesting professional.
    w_MedicoSol.clear();
    // Both fields are emptied first because the lookup below fills them only when the professional
    // is found; otherwise those of the previous guide would be printed.
    w_Cremeb.clear();
    // A code of zero or less means no requesting professional: the query is skipped and both cells
    // stay blank.
    if (const int medico = regra::inteiro(parte, "MEDICOSOL"); medico > 0) {
        auto m = guiaAutLe(QStringLiteral("SELECT A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"), {{"MEDICO", medico}});
        if (!m->isEmpty()) {
            w_MedicoSol = impressao::texto(m.get(), "A_NOME");
            // Number and state are joined as in "1234 / BA"; the slash stays when one of the two
            // is empty.
            w_Cremeb = impressao::texto(m.get(), "A_CREMEB") + QStringLiteral(" / ") + impressao::texto(m.get(), "UFCREMEB");
        }
    }
    // 4. Surgical or clinical.
    w_Tipo1 = guiaautoriza::Cirurgica(impressao::texto(parte, "FATURA"));
    // 5. The diagnosis.
    w_Cid10.clear();
    // The temporary query lives until the end of the whole assignment, which is long enough for
    // its field to be read. Without a code there is no lookup, and the diagnosis stays empty.
    if (const QString cid = impressao::texto(cps, "A_CID"); !cid.isEmpty())
        w_Cid10 = impressao::texto(guiaAutLe(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"), {{"CID", cid}}).get(), "DESCR");
    // 6, 7. The requested procedures and their names in the insurer's table.
    const QStringList codigos = {impressao::texto(parte, "CODSERV1"), impressao::texto(parte, "CODSERV2"), impressao::texto(parte, "CODSERV3")};
    // Dots and dash are for the paper only; the lookup of the names below needs the codes as
    // stored, so codigos itself is not changed.
    w_Codigos = guiaautoriza::Codigos(codigos);
    const int convenio = regra::inteiro(cps, "CONVENIO");
    // This query is kept in a variable because it is read three times: for both table numbers here
    // and for the insurer's name under the title.
    auto conv = guiaAutLe(QStringLiteral("SELECT A_NOME, TABHON, TABCBHPM FROM CONVENIO WHERE CONVENIO = :CONVENIO"), {{"CONVENIO", convenio}});
    // toInt gives 0 for a text that is no number, so such a value also leads to TABHON. With
    // TABCBHPM "5" and TABHON "2" the table is 5; with "0" and "2" it is 2.
    const QString cbhpm = impressao::texto(conv.get(), "TABCBHPM");
    // An insurer without a CBHPM table (none, or 0) prices by its fee table.
    const int tabela = cbhpm.toInt() > 0 ? cbhpm.toInt() : impressao::texto(conv.get(), "TABHON").toInt();
    QStringList nomes;
    // One query runs for each of the three slots, an empty one included, so nomes keeps the
    // positions of codigos and Nomes can go by them.
    for (const QString& c : codigos) {
        auto s = guiaAutLe(QStringLiteral("SELECT A_NOME FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = :CODIGO"),
                           {{"TABELA", tabela}, {"CODIGO", c}});
        nomes << impressao::texto(s.get(), "A_NOME");
    }
    w_NomeProcedimento = guiaautoriza::Nomes(nomes);
    // 8, 9.
    w_tpacomod = guiaautoriza::Acomodacao(impressao::texto(parte, "TIPOGUIA"));
    w_SenhaAut = impressao::texto(cps, "AUTORIZA");

    // The patient of the attendance.
    auto pac = guiaAutLe(QStringLiteral("SELECT A_NOME, NASC FROM PACIENTE WHERE CODIGOPAC = :PACIENTE"),
                         {{"PACIENTE", regra::inteiro(cps, "CODIGOPAC")}});
    // The company is the one named in the user's ini file; when that file is not loaded, an empty
    // code goes to leEmpresa.
    const QString empresaCodigo =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    const relsql::Empresa empresa = relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresaCodigo);

    auto r = std::make_unique<Report>();
    r->title = w_Titulo;
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // A4 is 210 mm wide, so the two margins of 10 leave a width of 190. The cells below are placed
    // as parts of L and follow a change of the margins.
    const double L = r->page().bodyWidth();

    // The 16 added below the company header hold the title, from 2 to 9, and the insurer's name,
    // from 9 to 14.
    Band& cab = r->addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 16);
    // The company header gives up 32 on the right: 30 for the boxed attendance code and 2 as a
    // gap.
    relsql::cabecalhoEmpresa(cab, L - 32, empresa, QStringLiteral("e-mail..."));
    cab.addLabel(L - 30, 1, 30, 8, impressao::texto(cps, "CODIGOCPS"), Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Align::Center)
        .setFrame(Frame::box());
    const double yt = relsql::kAlturaCabecalhoEmpresa;
    const Font titulo(QStringLiteral("Arial"), 12, true, true);
    cab.addLabel(0, yt + 2, L, 7, w_Titulo, titulo).setAlign(Align::Center);
    cab.addLabel(0, yt + 9, L, 5, impressao::texto(conv.get(), "A_NOME"), Font(QStringLiteral("Arial"), 10)).setAlign(Align::Center);

    // The height given here is provisional; it is replaced once the rows have been counted in y.
    Band& corpo = r->addBand(BandType::Title, 10);
    const double h = 10;
    double y = 0;
    // With L at 190 a third is about 63.3, so the first two rows split into about 88.7, 63.3 and
    // 38. The last cell of a row takes what is left of L, which keeps the right edge straight.
    const double c3 = L / 3;
    guiaAutCelula(corpo, 0, y, c3 * 1.4, h, QStringLiteral("Nome do Segurado"), impressao::texto(pac.get(), "A_NOME"));
    guiaAutCelula(corpo, c3 * 1.4, y, c3, h, QStringLiteral("Código de Identificação do Segurado"), impressao::texto(cps, "MATRICULA"));
    guiaAutCelula(corpo, c3 * 2.4, y, L - c3 * 2.4, h, QStringLiteral("Data Nascimento"), impressao::data(pac.get(), "NASC"));
    y += h;
    guiaAutCelula(corpo, 0, y, c3 * 1.4, h, QStringLiteral("Medico Responsável"), w_MedicoSol);
    guiaAutCelula(corpo, c3 * 1.4, y, c3, h, QStringLiteral("CRM do Médico Solic. e/ou CNPJ"), w_Cremeb);
    guiaAutCelula(corpo, c3 * 2.4, y, L - c3 * 2.4, h, QStringLiteral("Nº Fax para Retorno"), QString());
    y += h;
    guiaAutCelula(corpo, 0, y, 30, h, QStringLiteral("CID"), impressao::texto(cps, "A_CID"));
    guiaAutCelula(corpo, 30, y, L - 30, h, QStringLiteral("Codigo dos Procedimento(s)"), w_Codigos);
    y += h;
    guiaAutCelula(corpo, 0, y, L, h, QStringLiteral("Nome por Extenso do(s) procedimento(s) Solicitado(s)"), w_NomeProcedimento);
    y += h;
    corpo.addShape(0, y, c3, h, ShapeType::Rectangle);
    // Both boxes hang on the one flag w_Tipo, so exactly one of them is marked.
    guiaAutCaixa(corpo, 2, y + 3, QStringLiteral("Internação"), w_Tipo);
    guiaAutCaixa(corpo, 2 + c3 / 2, y + 3, QStringLiteral("Prorrogação"), !w_Tipo);
    guiaAutCelula(corpo, c3, y, c3, h, QStringLiteral("Data Internação"), impressao::data(cps, "A_DATAFAT"));
    guiaAutCelula(corpo, c3 * 2, y, L - c3 * 2, h, QStringLiteral("Quantidade de diaria(s) prevista(s)"), impressao::texto(parte, "DIARIA"));
    y += h;
    corpo.addShape(0, y, L, h, ShapeType::Rectangle);
    corpo.addLabel(1, y + 0.5, 60, 3.5, QStringLiteral("Tipo de Internação"), Font(QStringLiteral("Arial"), 7));
    double x = 2;
    // Only "Clinica" and "Cirurgica" can be marked, always one of the two, by w_Tipo1. The other
    // three are fixed to false and print as empty boxes.
    for (const auto& [rotulo, marcada] : {std::pair{QStringLiteral("Clinica"), !w_Tipo1}, std::pair{QStringLiteral("Eletiva"), false},
                                          std::pair{QStringLiteral("Cirurgica"), w_Tipo1}, std::pair{QStringLiteral("Urgência"), false},
                                          std::pair{QStringLiteral("Obstetrica"), false}}) {
        guiaAutCaixa(corpo, x, y + 5, rotulo, marcada);
        // Five steps of 38 put the boxes at 2, 40, 78, 116 and 154. A box with its caption takes
        // 31, so neighbours do not touch.
        x += L / 5;
    }
    y += h;
    guiaAutCelula(corpo, 0, y, L, h, QStringLiteral("Diagnostico"), w_Cid10);
    y += h;
    guiaAutCelula(corpo, 0, y, c3, h, QStringLiteral("Tipo Acomodação:"), w_tpacomod);
    guiaAutCelula(corpo, c3, y, c3, h, QStringLiteral("Senha Autorização"), w_SenhaAut);
    corpo.addShape(c3 * 2, y, L - c3 * 2, h, ShapeType::Rectangle);
    corpo.addLabel(c3 * 2 + 1, y + 0.5, L - c3 * 2 - 2, 3.5, QStringLiteral("Data Inicial e Final"), Font(QStringLiteral("Arial"), 7));
    // Start and end share the cell in two halves and are printed as typed, with no check or
    // reformatting.
    corpo.addLabel(c3 * 2 + 1, y + 4, (L - c3 * 2) / 2 - 1, 4.5, dt_inicio, Font(QStringLiteral("Arial"), 9, true));
    corpo.addLabel(c3 * 2 + (L - c3 * 2) / 2, y + 4, (L - c3 * 2) / 2 - 1, 4.5, dt_fim, Font(QStringLiteral("Arial"), 9, true));
    y += h;
    // Eight rows of 10 give 80. A new row must add its height to y before this point, or the band
    // ends too early and the history band follows too high.
    corpo.height = y;

    // 9. The history grows with its text.
    Band& historico = corpo.addChild(14);
    historico.autoStretch = true;
    historico.addLabel(1, 0.5, L - 2, 3.5, QStringLiteral("Histórico Patológico Atual"), Font(QStringLiteral("Arial"), 7));
    historico.addMemo(1, 4, L - 2, 9, impressao::texto(parte, "OBSERVACAO2")).font = Font(QStringLiteral("Arial"), 9);
    historico.addShape(0, 0, L, 14, ShapeType::Rectangle);

    // Hung on the history band and not on corpo, so that it comes after the history whatever
    // height that has grown to.
    Band& fim = historico.addChild(52);
    // Positions count from the top of each band, so y starts again. The blocks take 16, 12 and 22,
    // which is 50 of the 52 available.
    y = 0;
    guiaAutCelula(fim, 0, y, L, 16, QStringLiteral("Principais Resultados de Provas Diagnósticas"), QString());
    y += 16;
    guiaAutCelula(fim, 0, y, c3, h, QStringLiteral("Local"), empresa.cidade);
    guiaAutCelula(fim, c3, y, c3 / 2, h, QStringLiteral("Data"), QString());
    guiaAutCelula(fim, c3 * 1.5, y, L - c3 * 1.5, h, QStringLiteral("Assinatura e Carimbo"), QString());
    y += h + 2;
    fim.addShape(0, y, L, 22, ShapeType::Rectangle);
    fim.addLabel(1, y + 0.5, L - 2, 4, QStringLiteral("Uso Exclusivo do Convênio"), Font(QStringLiteral("Arial"), 8, true));
    // Four cells of (190 - 4) / 4 = 46.5 start at 2, 48.5, 95 and 141.5, and the last ends at 188,
    // leaving 2 on either side of the frame.
    const double q4 = (L - 4) / 4;
    const char* blocos[] = {"Código(s) Autorizado(s)", "Diárias", "Data", "Ass/Carimbo Consultória Técnica"};
    // The captions are plain char literals with accents, so they have to pass through fromUtf8; a
    // Latin-1 conversion would garble them.
    for (int i = 0; i < 4; ++i) guiaAutCelula(fim, 2 + q4 * i, y + 6, q4, 14, QString::fromUtf8(blocos[i]), QString());

    Band& rod = r->addBand(BandType::PageFooter, 10);
    const Font pe(QStringLiteral("Arial"), 7);
    // The clock is read once, so that date and time belong together even when the print falls on
    // midnight.
    const QDateTime agora = QDateTime::currentDateTime();
    rod.addLabel(0, 0, 40, 4, QStringLiteral("Data: ") + agora.toString(QStringLiteral("dd/MM/yyyy")), pe);
    rod.addLabel(40, 0, 40, 4, QStringLiteral("Horário: ") + agora.toString(QStringLiteral("hh:mm:ss")), pe);
    rod.addLabel(0, 4.5, L, 4, impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"), pe).setAlign(Align::Center);
    rod.addSystemData(L - 40, 0, 40, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setAlign(Align::Right);
    // The report ends with this method; only the finished pages go to the caller.
    return r->layout();
}
