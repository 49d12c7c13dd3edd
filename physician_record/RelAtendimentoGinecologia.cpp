/*
 * Reads one gynaecology record into a map and lays it out as a portrait A4 form. The joined query
 * is copied into a map keyed by upper-case column names, and the layout takes the record's values
 * from that map through small helpers that turn a missing or null column into empty text. The
 * form's body is one title band filled from top to bottom: a running y is advanced by the row
 * helpers, so the order of the calls is the order on paper. An unknown key gives an empty map, and
 * the form is then laid out with blank values.
 */
#include "physician_record/RelAtendimentoGinecologia.h"

#include <algorithm>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace fichasesp {

namespace {

using namespace report;

// Keys are compared case-sensitively, so c must be given in upper case as the reader stores it. A
// name that is not in the map yields an invalid QVariant and prints blank instead of failing.
QString ginecoTx(const QVariantMap& m, const char* c)
{
    const QVariant v = m.value(QLatin1String(c));
    return v.isNull() || !v.isValid() ? QString() : core::TextoImpresso(QLatin1String(c), v.toString().trimmed());
}

// A null or missing column converts to an invalid date and prints as empty text. The hour goes
// through the same helper with "hh:mm" as its format.
QString ginecoData(const QVariantMap& m, const char* c, const char* formato = "dd/MM/yyyy")
{
    const QDateTime d = m.value(QLatin1String(c)).toDateTime();
    return d.isValid() ? d.toString(QLatin1String(formato)) : QString();
}

// For the long texts, which are reduced to plain text before printing. The second trim is needed
// because the conversion can leave blanks or line breaks at the ends.
QString ginecoTexto(const QVariantMap& m, const char* c)
{
    const QString t = ginecoTx(m, c);
    return t.isEmpty() ? QString() : text::plainTextOf(t).trimmed();
}

}  // namespace

// The inner joins decide whether there is a row at all: a record without its attendance, insurer
// or patient gives the same empty map as an unknown key. The left joins only leave their own
// columns null.
QVariantMap LeAtendimentoGinecologia(int indice)
{
    db::Query AtendimentoGinecologia(SGBD()->Fatura, SGBD()->TransFatura);
    // The professional, the specialty and the registering user are joined
    // so that a record whose attendance lacks one still prints its own values.
    AtendimentoGinecologia.setSql(QStringList{
        QStringLiteral("select paciente.A_NOME as nome_paciente, cps1.A_DATAFAT, cps1.A_HORA, paciente.SEXO, paciente.NASC, paciente.NATURALIDADE,"),
        QStringLiteral("cps1.MATRICULA, paciente.ENDERECO, paciente.BAIRRO, paciente.CIDADE, paciente.UF, paciente.CEP, PACIENTE.MAE, "
                       "convenio.A_NOME as nome_convenio,"),
        QStringLiteral("convplano.descricao, paciente.TELEFONE, paciente.CIVIL, paciente.TRABALHO, cps1.IDENTIDADE, medicos.A_NOME as nome_medico, "
                       "especialidade.NOME as nome_especialidade,"),
        QStringLiteral("usuarios.A_NOME as nome_usuario, rel_med_ginecologia.*, (cps1.A_CID || ' - ' || cid.DESCR) as cid"),
        QStringLiteral("from REL_MED_GINECOLOGIA"), QStringLiteral("inner join cps1 on (cps1.CODIGOCPS = rel_med_ginecologia.CODIGOCPS)"),
        QStringLiteral("inner join convenio on (convenio.convenio = cps1.convenio)"),
        QStringLiteral("inner join paciente on (paciente.codigopac = cps1.codigopac)"),
        QStringLiteral("left join medicos on (medicos.a_medicos = cps1.medresp)"),
        QStringLiteral("left join especialidade on (especialidade.codesp = cps1.especialidade)"),
        QStringLiteral("left join usuarios on (usuarios.codigo = cps1.codigo)"), QStringLiteral("left join convplano on (convplano.codigo = cps1.plano)"),
        QStringLiteral("left join cid on (cid.CID10 = cps1.a_cid)"), QStringLiteral("where rel_med_ginecologia.indice = :indice")});
    AtendimentoGinecologia.setParam(QStringLiteral("indice"), indice);
    AtendimentoGinecologia.open();
    QVariantMap m;
    // Returned before IDADE is added, so a record that was not found can be told by the map being
    // empty.
    if (AtendimentoGinecologia.isEmpty()) return m;
    // Null fields are stored as invalid variants but keep their key. The insert replaces, so if
    // two fields arrive under the same name the later one in the select stands.
    for (int i = 0; i < AtendimentoGinecologia.fieldCount(); ++i) {
        db::Field* f = AtendimentoGinecologia.field(i);
        m.insert(f->fieldName().toUpper(), f->isNull() ? QVariant() : f->value());
    }
    // The age is counted to the day of printing.
    const QDate nasc = m.value(QStringLiteral("NASC")).toDateTime().date();
    // Without a valid birth date the age stays null and prints blank, rather than being counted
    // from an invalid date.
    m.insert(QStringLiteral("IDADE"), nasc.isValid() ? QVariant(core::CalculaIdade(nasc, QDate::currentDate())) : QVariant());
    return m;
}

report::Document RelAtendimentoGinecologia(int indice)
{
    const QVariantMap g = LeAtendimentoGinecologia(indice);
    Report r;
    r.title = QStringLiteral("Ficha de prontuário médico");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.printPageHeaderOnFirstPage = true;
    const double L = r.page().bodyWidth();
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    Band& cab = r.addBand(BandType::PageHeader, 22);
    // The name stops 40 short of the right edge because the logo takes the last 35, which leaves a
    // gap of 5.
    cab.addLabel(0, 0, L - 40, 7, receita::campo(empresa, "RAZAOSOCIAL"), Font(QStringLiteral("Arial"), 12, true, true));
    ImageItem& logo = cab.addDbImage(L - 35, 0, 35, 18, QStringLiteral("LOGO"), empresa);
    // The image fills its 35 by 18 box whatever its own proportions are.
    logo.keepAspect = false;
    cab.addLabel(0, 11, L - 40, 7, r.title, Font(QStringLiteral("Arial"), 12, true));

    // The height of 200 is provisional; the real one is set once the last row has been placed.
    Band& b = r.addBand(BandType::Title, 200);
    b.autoStretch = true;
    const Font negrito(QStringLiteral("Arial"), 8, true);
    const Font normal(QStringLiteral("Arial"), 8);
    b.addLabel(0, 0, L, 6, QStringLiteral("Ficha de atendimento"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    double y = 7;
    // A row of boxes: each its bold caption over its value.
    const auto linha = [&](std::initializer_list<std::pair<const char*, QString>> caixas, std::initializer_list<double> larguras) {
        double x = 0;
        // Widths are matched to boxes by position and their number is not checked, so each call
        // must give one width per box. They should add up to L, which is 190 here (210 less two
        // margins of 10): the first row is 130 + 30 + 30.
        auto w = larguras.begin();
        for (const auto& c : caixas) {
            // The frame is a label of its own without text, the full 9 high. The caption and the
            // value lie inside it, inset by 1 at each side, and the value ends at 8.3.
            Item& moldura = b.addLabel(x, y, *w, 9, QString(), normal);
            moldura.frame = Frame::box();
            b.addLabel(x + 1, y + 0.3, *w - 2, 4, QString::fromUtf8(c.first), negrito);
            b.addLabel(x + 1, y + 4.3, *w - 2, 4, c.second, normal);
            x += *w;
            ++w;
        }
        y += 9;
    };
    const auto t = [&g](const char* c) { return ginecoTx(g, c); };
    // The number is cut at the decimal point, so a value read as "1234.00" prints as 1234.
    linha({{"Prontuário", t("CODIGOCPS").section(u'.', 0, 0)}, {"Emissão", ginecoData(g, "A_DATAFAT")}, {"Hora", ginecoData(g, "A_HORA", "hh:mm")}},
          {L - 60, 30, 30});
    linha({{"Nome do paciente", t("NOME_PACIENTE")},
           {"Sexo", t("SEXO")},
           {"Data nascimento", ginecoData(g, "NASC")},
           {"Naturalidade", t("NATURALIDADE")},
           {"Idade", t("IDADE")}},
          {L - 110, 15, 30, 45, 20});
    linha({{"Matricula", t("MATRICULA")}, {"Endereço", t("ENDERECO")}, {"Bairro", t("BAIRRO")}, {"Cidade", t("CIDADE")}, {"UF", t("UF")}, {"CEP", t("CEP")}},
          {35, L - 150, 35, 40, 12, 28});
    linha({{"Nome da Mãe/Responsável", t("MAE")},
           {"Convênio", t("NOME_CONVENIO")},
           {"Plano", t("DESCRICAO")},
           {"Telefone", t("TELEFONE")},
           {"Estado Civil", t("CIVIL")}},
          {L - 140, 45, 35, 35, 25});
    linha({{"Queixa Informada", QString()}}, {L});
    linha({{"Profissão", t("TRABALHO")}, {"Documento", t("IDENTIDADE")}}, {L / 2, L / 2});
    linha({{"Médico", t("NOME_MEDICO")}, {"Especialidade", t("NOME_ESPECIALIDADE")}, {"Data Atendimento", ginecoData(g, "A_DATAFAT")}, {"Usuário", t("NOME_USUARIO")}},
          {L - 135, 50, 35, 50});
    y += 1;
    // The four texts, whole, each in its frame.
    for (const auto& [rotulo, coluna] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Queixa principal / Historico da doença", "QUEIXA_HISTORICO"},
             {"Interrogatório especial", "INTERROGATORIO"},
             {"Exames Ginecológicos (Mamas, Genitália, Ex. Especular Toque)", "EXAME_GINECOLOGICO"},
             {"Conduta / Tratamento / Encaminhamento", "CONDUTA_TRAT_ENCAMINHAMENTO"}}) {
        // Caption and text take 15.5 of the 17 that y advances, leaving 1.5 before the next block.
        // The advance is fixed and does not look at the length of the text.
        b.addLabel(0, y, L, 5, QString::fromUtf8(rotulo), negrito).frame.bottom = true;
        b.addMemo(0, y + 5.5, L, 10, ginecoTexto(g, coluna)).setFont(normal);
        y += 17;
    }
    // The histories: caption and value runs.
    const auto pares = [&](std::initializer_list<std::pair<const char*, QString>> itens) {
        double x = 0;
        for (const auto& [rotulo, valor] : itens) {
            const QString r1 = QString::fromUtf8(rotulo);
            // Widths are estimated from the number of characters, not measured. "Menarca:" has 8,
            // giving 2 + 12.8 = 14.8; a value of "12" would get 5.4 and is raised to the minimum
            // of 8, so the next pair starts at 24.8. Nothing wraps at L, so a pair added to a row
            // has to fit in what is left.
            const double wr = 2 + r1.size() * 1.6;
            b.addLabel(x, y, wr, 4.5, r1, negrito);
            const double wv = std::max(8.0, 2 + valor.size() * 1.7);
            b.addLabel(x + wr, y, wv, 4.5, valor, normal);
            x += wr + wv + 2;
        }
        y += 5.5;
    };
    // A pair with an empty value is used for a unit or suffix, such as "anos" after the number,
    // and comes out in bold as a caption. A pair with an empty caption sets a value behind the
    // previous one. The empty half still takes its minimum width.
    pares({{"Menarca:", t("MENARCA")}, {"anos", QString()}, {"DUM:", ginecoData(g, "DUM")}, {"", t("DUM_1")}, {"Sangramento:", t("SANGRAMENTO")},
           {"/ 4", QString()}, {"Cólica:", t("COLICA")}, {"/ 4", QString()}, {"", t("COLICA_ANOS")}, {"anos", QString()}});
    pares({{"Metrorragia:", t("METRORRAGIA")}, {"Espanomenorreico:", t("ESPANOMENORREICO")}, {"Potimenorreico:", t("POTIMENORREICO")},
           {"Eumenorreico:", t("EUMENORREICO")}});
    pares({{"Coitarca:", t("COITARCA")}, {"Libido:", t("LIBIDO")}, {"Orgasmo:", t("ORGASMO")}, {"Inativa:", t("INATIVA")}, {"Contracepção:", t("CONTRACEPCAO")}});
    pares({{"G:", t("G")}, {"P:", t("P")}, {"NAT:", t("NAT")}, {"CES:", t("CES")}, {"A:", t("A")}, {"FO:", t("FO")}, {"NM:", t("NM")},
           {"DPP:", ginecoData(g, "DPP")}, {"Semana:", t("SEMANAS")}});
    pares({{"T.A.:", t("TA")}, {"Peso:", t("PESO")}, {"FU:", t("FU")}, {"BCF:", t("BCF")}});
    y += 1;
    b.addLabel(0, y, L, 5, QStringLiteral("CID / Suspeita diagnóstica"), negrito).frame.bottom = true;
    // Code and description are joined with || in the query, which in standard SQL is null when
    // either part is null; the line is then blank.
    b.addLabel(0, y + 5.5, L, 5, t("CID"), normal);
    // The diagnosis ends at 10.5, so this leaves 9.5 of free space above the signatures.
    y += 20;
    b.addLabel(0, y, 45, 5, QStringLiteral("Ass. paciente/responsável:"), negrito);
    b.addShape(45, y + 4.5, 50, 0.3, ShapeType::HorizontalLine);
    b.addLabel(100, y, 30, 5, QStringLiteral("Ass. do médico:"), negrito);
    b.addShape(128, y + 4.5, L - 128, 0.3, ShapeType::HorizontalLine);
    // Replaces the provisional height; the signature row is 5 high, so 4 remain under it. Rows
    // added to the band must come before this line.
    b.height = y + 9;

    Band& rodape = r.addBand(BandType::PageFooter, 9);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The quotes keep the caption literal, as in Qt date formats, where the H of "Horário" would
    // otherwise stand for the hour.
    rodape.addSystemData(0, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(L - 30, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(Font(QStringLiteral("Arial"), 7, true)).align =
        Align::Right;
    rodape.addLabel(0, 5, 20, 3.5, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rodape.addLabel(20, 5, 50, 3.5, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    rodape.addLabel(L - 50, 5, 50, 3.5, QStringLiteral("RelAtendimentoGinecologia"), Font(QStringLiteral("Arial"), 5)).align = Align::Right;
    return r.layout();
}

}  // namespace fichasesp
