/*
 * Builds the printed inpatient forms: the admission form, the infection sheet, the obstetric sheet
 * and the two daily-rate requests. Each Documento() first calls formPosiciona, which moves the
 * shared patient and insurer data to match the attendance CPS1 stands on, so CPS1 must already be
 * on the wanted record. It then reads the fields through the small helpers, places captions and
 * values at fixed coordinates in one tall title band, and returns the laid-out document. The data
 * modules are shared with the rest of the program, so the values printed are those of their
 * current records.
 */
#include "inpatient/FormulariosInternacao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "data/EmpresaConvenio.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"

namespace {

using namespace report;

// These three readers take the field from whatever record the shared dataset is on at the moment
// of the call. formP therefore gives the right patient only after formPosiciona has run.
QString formC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString formP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
QString formE(const char* nome) { return impressao::texto(DadosEmpresa()->Empresas, nome); }

// The attendance's patient and insurer.
void formPosiciona()
{
    // The patient code is read from the attendance, so this has to come before any formP call.
    // Without it the form could mix this attendance with the patient of an earlier one.
    Dados()->FixaPaciente(formC("CODIGOPAC"));
    db::Query* conv = DadosConvenios()->Convenio;
    // Opened only when closed, so a query already in use elsewhere is not run again. locate needs
    // it open.
    if (!conv->active()) conv->open();
    // toInt turns a blank or non-numeric insurer code into 0, and the search is then made for 0.
    conv->locate(QStringLiteral("CONVENIO"), {formC("CONVENIO").toInt()});
}

// Age on the date of the attendance, not today, so a form reprinted years later shows the same age
// while both dates stay unchanged.
QString formIdade()
{
    db::Query* pac = DadosPacientes()->Paciente;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Either date being blank ends here with an empty text. The label then prints without a value,
    // instead of an age worked out from a missing date.
    if (impressao::texto(pac, "NASC").isEmpty() || impressao::texto(cps, "A_DATAFAT").isEmpty()) return {};
    return QString::number(core::CalculaIdade(pac->findField(QStringLiteral("NASC"))->asDateTime().date(),
                                              cps->findField(QStringLiteral("A_DATAFAT"))->asDateTime().date()));
}

// Time of a field as hours and minutes, or an empty text when the field is blank.
QString formHora(const char* nome)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (impressao::texto(cps, nome).isEmpty()) return {};
    db::Field* f = cps->findField(QLatin1String(nome));
    const QVariant v = f->value();
    // The field may hold a bare time or a full date and time. The first is used directly and the
    // second gives up its time part, so 14:05:30 prints as 14:05 in both cases.
    return (v.typeId() == QMetaType::QTime ? v.toTime() : f->asDateTime().time()).toString(QStringLiteral("hh:mm"));
}

// A record text as HTML (stored as RTF or plain).
QString formHtml(const QString& texto)
{
    // QTextDocument gives a full HTML skeleton even when it holds no text. Returning early keeps
    // the result empty, which is what the isEmpty tests before addRichText rely on.
    if (texto.isEmpty()) return {};
    QTextDocument doc;
    if (text::isRtf(texto))
        text::rtfToDocument(texto, &doc);
    else
        doc.setPlainText(texto);
    // Both branches end in the same HTML, so callers need not know how the text was stored. Plain
    // text goes through setPlainText, so a character such as < is escaped and not taken for a tag.
    return doc.toHtml();
}

// The company at the top: logo, name, address, city, phone and CNPJ.
void formEmpresa(Band& b, double largura) { relsql::cabecalhoEmpresa(b, largura, impressao::empresaAtual(), QStringLiteral("E-mail..:")); }

// A caption in bold and its value after it.
void formCampo(Band& b, double x, double y, double wr, double wv, const QString& rotulo, const QString& valor, double tamanho = 8)
{
    // The caption takes wr of width from x, and the value starts right where it ends. With x 40,
    // wr 18 and wv 60, the caption runs from 40 to 58 and the value from 58 to 118. A caption
    // wider than wr would run out of its cell, so a longer rotulo needs a larger wr. Some calls
    // pass wv 0 with an empty value to print the caption alone.
    b.addLabel(x, y, wr, 4, rotulo, Font(QStringLiteral("Arial"), tamanho, true));
    b.addLabel(x + wr, y, wv, 4, valor, Font(QStringLiteral("Arial"), tamanho));
}

// The nickname, or the full name when there is none. The infection sheet uses it in its footer,
// while its heading prints A_NOME directly.
QString formAtendente()
{
    db::Query* v = DadosUsuarios()->Vendedor;
    return impressao::texto(v, "APELIDO").isEmpty() ? impressao::texto(v, "A_NOME") : impressao::texto(v, "APELIDO");
}

}  // namespace

namespace formularios {

// Turns a stored colour code into its printed text. Letter codes and digit codes are both
// accepted. The code is trimmed but the match is case-sensitive: " 3 " gives 3-PARDA, while "p"
// matches nothing and gives an empty text.
QString CorObstetrica(const QString& cor)
{
    // The codes are plain ASCII and compare as Latin-1, but the texts may carry accents, as in the
    // entry for 9, so they have to be read as UTF-8.
    static const struct {
        const char* codigo;
        const char* texto;
    } cores[] = {{"P", "PARDO"},   {"B", "BRANCO"},   {"N", "NEGRO"},    {"A", "AMARELA"},   {"I", "INDIGINA"},
                 {"S", "SEM INFORMACAO"}, {"1", "1-BRANCA"}, {"2", "2-PRETA"}, {"3", "3-PARDA"}, {"4", "4-AMARELA"},
                 {"5", "5-INDIGENA"}, {"9", "9-SEM INFORMAÇÃO"}};
    const QString c = cor.trimmed();
    for (const auto& x : cores)
        if (c == QLatin1String(x.codigo)) return QString::fromUtf8(x.texto);
    return {};
}

}  // namespace formularios

// ---------------------------------------------------------------- admission form

TFormInternacao::TFormInternacao(QObject* parent) : QObject(parent) {}
TFormInternacao::~TFormInternacao() = default;

// Fills the admission form from top to bottom. Bed, physician and clinical texts come from private
// queries, the rest from the shared records. Every box has a fixed place, so a long text never
// pushes the next one down.
report::Document TFormInternacao::Documento()
{
    formPosiciona();
    const EmpresaConvenio empresa;
    const QString idade = formIdade();
    QString leito;
    {
        // A query of its own, closed in by the block so that it is gone before the layout starts
        // and no shared dataset is moved. When no bed matches, leito stays empty and the form
        // still prints.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM LEITOS WHERE LEITO = :LEITO"));
        q.setParam(QStringLiteral("LEITO"), formC("A_LEITO").toInt());
        q.open();
        if (!q.isEmpty()) leito = impressao::texto(&q, "A_NOME");
    }
    QString medico;
    {
        // Same pattern for the responsible physician, looked up by the internal code in MEDRESP.
        // No match leaves the name empty.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
        q.setParam(QStringLiteral("MEDICO"), formC("MEDRESP").toInt());
        q.open();
        if (!q.isEmpty()) medico = impressao::texto(&q, "A_NOME");
    }
    Report r;
    r.title = QStringLiteral("Ficha de Internamento");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    // The height of 270 is used again below to size the notes box, so the two must change
    // together.
    Band& b = r.addBand(BandType::Title, 270);
    formEmpresa(b, L);
    b.addLabel(0, 23, L, 6, QStringLiteral("Ficha de Internamento"), Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    formCampo(b, 0, 30, 10, 22, QStringLiteral("Data:"), impressao::data(DadosAtendimento()->CPS1, "A_DATAFAT"));
    formCampo(b, 40, 30, 18, 60, QStringLiteral("Atendente:"), impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"));
    formCampo(b, 140, 30, 16, L - 156, QStringLiteral("Nº Atend."), formC("CODIGOCPS"));
    // The insurer, the person responsible and the ward with its bed take a
    // row of their own: their names do not fit a third of a row.
    double y = 36;
    // The box covers 36 to 91. Its nine rows start at 42 and go down by 5, so the last one starts
    // at 82 and ends at 86. One more row would just touch the bottom edge.
    b.addShape(0, y, L, 55, ShapeType::Rectangle);
    b.addLabel(2, y + 1, 60, 4, QStringLiteral("DADOS PESSOAIS"), Font(QStringLiteral("Arial"), 9, true));
    y += 6;
    // Left edges of the second and third columns. Widths in the last column are what is left up to
    // 2 short of L: the CEP row starts at 135, takes 9 for the caption and L - 146 for the value,
    // and so ends at L - 2.
    const double c2 = 70, c3 = 135;
    formCampo(b, 2, y, 16, 110, QStringLiteral("Paciente:"), formP("A_NOME"));
    formCampo(b, c3, y, 24, L - c3 - 26, QStringLiteral("Data Cadastro:"), impressao::data(DadosPacientes()->Paciente, "CADASTRADOEM"));
    y += 5;
    formCampo(b, 2, y, 16, 48, QStringLiteral("Telefone:"), formP("TELEFONE"));
    formCampo(b, c2, y, 16, L - c2 - 18, QStringLiteral("Endereço:"), formP("ENDERECO"));
    y += 5;
    formCampo(b, 2, y, 12, 52, QStringLiteral("Bairro:"), formP("BAIRRO"));
    formCampo(b, c2, y, 12, 50, QStringLiteral("Cidade:"), formP("CIDADE"));
    formCampo(b, c3, y, 9, L - c3 - 11, QStringLiteral("CEP:"), formP("CEP"));
    y += 5;
    formCampo(b, 2, y, 14, 50, QStringLiteral("Natural:"), formP("NATURALIDADE"));
    formCampo(b, c2, y, 16, L - c2 - 18, QStringLiteral("Nome Pai:"), formP("PAI"));
    y += 5;
    formCampo(b, 2, y, 16, 110, QStringLiteral("Nome Mãe:"), formP("MAE"));
    formCampo(b, c3, y, 9, L - c3 - 11, QStringLiteral("CPF:"), formP("A_CPF"));
    y += 5;
    formCampo(b, 2, y, 8, 50, QStringLiteral("RG:"), formP("IDENTIDADE"));
    formCampo(b, c2, y, 28, 34, QStringLiteral("Data Nascimento:"), impressao::data(DadosPacientes()->Paciente, "NASC"));
    formCampo(b, c3, y, 17, L - c3 - 19, QStringLiteral("Profissão:"), formP("TRABALHO"));
    y += 5;
    formCampo(b, 2, y, 16, c3 - 20, QStringLiteral("Convênio:"), impressao::texto(DadosConvenios()->Convenio, "A_NOME"));
    formCampo(b, c3, y, 10, 14, QStringLiteral("Sexo:"), formP("SEXO"));
    formCampo(b, c3 + 26, y, 11, L - c3 - 39, QStringLiteral("Idade:"), idade);
    y += 5;
    formCampo(b, 2, y, 16, 48, QStringLiteral("Matricula:"), formP("MATRICULA"));
    formCampo(b, c2, y, 20, 44, QStringLiteral("Estado Civil:"), formP("CIVIL"));
    formCampo(b, c3, y, 15, L - c3 - 17, QStringLiteral("Conjuge:"), formP("CONJUGE"));
    y += 5;
    formCampo(b, 2, y, 21, L - 25, QStringLiteral("Responsável:"), formP("SEGURADO"));
    // Set outright and not carried on from the rows above, so adding a row to the personal data
    // does not move this box. It runs from 93 to 115, and the clinical sections start at 117.
    y = 93;
    b.addShape(0, y, L, 22, ShapeType::Rectangle);
    b.addLabel(2, y + 1, 80, 4, QStringLiteral("DADOS DA INTERNAÇÃO"), Font(QStringLiteral("Arial"), 9, true));
    formCampo(b, 2, y + 6, 26, 24, QStringLiteral("Data Internação:"), impressao::data(DadosAtendimento()->CPS1, "A_DATAFAT"));
    formCampo(b, c2, y + 6, 12, 20, QStringLiteral("Horas:"), formHora("A_HORA"));
    formCampo(b, c3, y + 6, 27, L - c3 - 29, QStringLiteral("Tipo Internação:"), formC("A_TIPO_NOME"));
    formCampo(b, 2, y + 11, 13, 50, QStringLiteral("Médico:"), medico);
    formCampo(b, c2, y + 11, 13, 50, QStringLiteral("Clinica:"), formC("TIPOATEND1_NOME"));
    formCampo(b, 2, y + 16, 19, L - 23, QStringLiteral("Enfermaria:"), leito);

    // The clinical sections, each in its own area (a longer text is cut at its end).
    QString textos[9];
    {
        // Reads the long clinical texts of this attendance by its code, again without touching the
        // shared record.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT ATENDIMENTO, EXAME, MEDICACAOEMUSO, RESULTADO, HPP, HFAN, DIAGNOSTICO, HIPOTESEDEFINITIVA FROM CPS1 "
                                "WHERE CODIGOCPS = :CODIGOCPS"));
        q.setParam(QStringLiteral("CODIGOCPS"), formC("CODIGOCPS").toInt());
        q.open();
        // The order here must follow the order of secoes, because textos[i] prints under
        // secoes[i]. The numbers inside the captions are not indexes: EXAME is at position 1 and
        // prints under the caption numbered 3.
        const char* colunas[] = {"ATENDIMENTO", "EXAME", "MEDICACAOEMUSO", "RESULTADO", "HPP", "HFAN", "DIAGNOSTICO", "HIPOTESEDEFINITIVA"};
        for (int i = 0; i < 8; ++i) textos[i] = formHtml(impressao::texto(&q, colunas[i]));
        // The ninth slot holds the medical notes. A note on the attendance wins, and the one on
        // the patient's record is used only when that is blank.
        textos[8] = formHtml(formC("OBSERVACAOMED").isEmpty() ? formP("OBSERVACAOMED") : formC("OBSERVACAOMED"));
    }
    const char* secoes[] = {"1 - ANAMNESE/QUEIXA PRINCIPAL: ", "3 - EXAME FISICO: ", "4 - MEDICAÇÃO EM USO: ", "5 - EXAMES COMPLEMENTARES: ",
                            "6 - HPP: ", "7 - HFAN: ", "8 - HIPÓTESE DIAGNÓSTICA: ", "9 - DIAGNÓSTICO DEFINITIVO: "};
    y = 117;
    const double alt = 16;
    // Section i has its box at 117 + 16 * i, so the eighth starts at 229 and ends at 245. The text
    // starts 4.5 down and is 11 high, which keeps it inside the 16 of the box.
    for (int i = 0; i < 8; ++i) {
        b.addShape(0, y, L, alt, ShapeType::Rectangle);
        b.addLabel(2, y + 0.5, L - 4, 4, QString::fromUtf8(secoes[i]), Font(QStringLiteral("Arial"), 8, true));
        // With no text the frame and caption still print, leaving the area blank.
        if (!textos[i].isEmpty()) b.addRichText(2, y + 4.5, L - 4, alt - 5, textos[i]);
        y += alt;
    }
    formCampo(b, 2, y + 1, 16, 30, QStringLiteral("ALTA EM:"), impressao::data(DadosAtendimento()->CPS1, "DATASAIDA"));
    y += 6;
    // The notes take what remains of the band. Here y is 245 + 6 = 251, so the box is 18 high and
    // ends at 269, and its text has 12. Raising alt by 2 would add 16 to y and leave a box only 2
    // high.
    b.addShape(0, y, L, 270 - y - 1, ShapeType::Rectangle);
    b.addLabel(2, y + 0.5, L - 4, 4, QStringLiteral("OBSERVAÇÕES: "), Font(QStringLiteral("Arial"), 8, true));
    if (!textos[8].isEmpty()) b.addRichText(2, y + 4.5, L - 4, 270 - y - 7, textos[8]);
    // The footer without its date and time.
    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 80, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), Font(QStringLiteral("Arial"), 7));
    rod.addLabel(L - 40, 1, 40, 4, QStringLiteral("FormularioInternacao"), Font(QStringLiteral("Arial"), 7)).setAlign(Align::Right);
    return r.layout();
}

// ---------------------------------------------------------------- infection sheet

TFichaInfeccao::TFichaInfeccao(QObject* parent) : QObject(parent) {}
TFichaInfeccao::~TFichaInfeccao() = default;

// Mostly a questionnaire to be completed on paper: the heading is filled from the attendance and
// the patient, and the numbered sections print captions, tick marks and ruled gaps.
report::Document TFichaInfeccao::Documento()
{
    formPosiciona();
    Report r;
    r.title = QStringLiteral("Ficha de Infecção Hospitalar - Modelo 02");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Title, 272);
    formEmpresa(b, L);
    formCampo(b, 0, 23, 10, 22, QStringLiteral("Data:"), impressao::data(DadosAtendimento()->CPS1, "A_DATAFAT"));
    formCampo(b, 40, 23, 18, 60, QStringLiteral("Atendente:"), impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"));
    b.addLabel(0, 28, L, 6, QStringLiteral("Ficha de Infecção Hospitalar - Modelo 02"), Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    formCampo(b, 0, 35, 22, 30, QStringLiteral("Atendimento:"), formC("CODIGOCPS"));
    formCampo(b, 0, 40, 16, 20, QStringLiteral("Paciente:"), formC("CODIGOPAC"));
    // The name written on the attendance comes before the one in the patient's record. It starts
    // at 36, where the code field to its left ends (16 for the caption plus 20 for the value).
    b.addLabel(36, 40, 110, 4, formC("A_NOME").isEmpty() ? formP("A_NOME") : formC("A_NOME"), Font(QStringLiteral("Arial"), 8, true));
    formCampo(b, 0, 45, 19, 50, QStringLiteral("Enfermaria:"), QString());
    formCampo(b, 72, 45, 11, 14, QStringLiteral("Idade:"), formIdade());
    // The caption carries its own ruled gaps, so the value is empty and has no width.
    formCampo(b, 100, 45, 90, 0, QStringLiteral("Data:   ________/_______/_______"), QString());
    formCampo(b, 0, 50, 14, 50, QStringLiteral("Clinica: "), QString());
    formCampo(b, 72, 50, 32, 0, QStringLiteral("Médico Solicitante:"), QString());
    const Font f(QStringLiteral("Arial"), 7.5);
    const Font fb(QStringLiteral("Arial"), 7.5, true);
    double y = 56;
    // Prints one line at y and moves y down 3.7, slightly more than the line's height of 3.6.
    // linha and opcoes share y by reference, so the order of the calls below is the order on
    // paper.
    const auto linha = [&](const QString& t, bool negrito = false) {
        b.addLabel(0, y, L, 3.6, t, negrito ? fb : f);
        y += 3.7;
    };
    // Lays the options out in porLinha equal columns, which must be above zero. y moves after the
    // last column or after the last item, so an incomplete row is closed too: 14 options in threes
    // make four full rows and one of two, 18.5 in all. When the last item also ends a row, y still
    // moves just once, and an empty list moves nothing.
    const auto opcoes = [&](const QStringList& itens, int porLinha) {
        const double w = L / porLinha;
        for (int i = 0; i < itens.size(); ++i) {
            b.addLabel((i % porLinha) * w, y, w, 3.6, QStringLiteral("(     ) ") + itens[i], f);
            if (i % porLinha == porLinha - 1 || i == itens.size() - 1) y += 3.7;
        }
    };
    // Used twice, for infections present at admission (III) and for those that appear after 72
    // hours (VI), so a change here alters both lists.
    const QStringList sitios{QStringLiteral("Vias aéreas superiores"), QStringLiteral("Gastro Intestinal"), QStringLiteral("Cutânea"),
                             QStringLiteral("Septicemia"), QStringLiteral("Pulmonar"), QStringLiteral("Genital"),
                             QStringLiteral("Osteo-Articular"), QStringLiteral("Intra-Abdominal"), QStringLiteral("Urinária"),
                             QStringLiteral("Ferida Cirúrgica"), QStringLiteral("Sistema Nervoso Central"), QStringLiteral("Outras (especificar)")};
    const QString sublinhado(60, QLatin1Char('_'));
    // One ruled line for a drug, shared by the antibiotics at admission and those given after a
    // hospital infection.
    const QString remedio = QStringLiteral("_____________________________________  Posologia ________________  Tempo de Uso ____________");
    linha(QStringLiteral("I - DIAGNÓSTICO À INTERNAÇÃO:"), true);
    linha(QStringLiteral("1) ") + sublinhado + sublinhado);
    linha(QStringLiteral("2) ") + sublinhado + sublinhado);
    linha(QStringLiteral("II - INFECÇÃO PRESENTE À INTERNAÇÃO OU NAS PRIMEIRAS 72 HORAS DE INTERNAÇÃO?"), true);
    linha(QStringLiteral("(     ) Sim                (      ) Não"));
    linha(QStringLiteral("III - TOPOGRAFIA DESTA(S) INFECÇÃO (ÕES):"), true);
    opcoes(sitios, 3);
    linha(QStringLiteral("IV - FOI PRESCRITO ANTIBIÓTICOS À INTERNAÇÃO? (    ) SIM     (     ) NÃO"), true);
    linha(QStringLiteral("Qual?   (      ) Terapêutico     (      ) Profilático"));
    for (int i = 1; i <= 3; ++i) linha(QString::number(i) + QStringLiteral(") ") + remedio);
    linha(QStringLiteral("V - FOI SUBMETIDO À CIRURGIA DURANTE A PRESENTE INTERNAÇÃO?  (    ) SIM     (     ) NÃO"), true);
    linha(QStringLiteral("CIRURGIA: ") + sublinhado + sublinhado);
    opcoes({QStringLiteral("Limpa"), QStringLiteral("Contaminada"), QStringLiteral("Potencialmente Contaminada"), QStringLiteral("Infectada")}, 4);
    linha(QStringLiteral("VI - APRESENTOU INFECÇÃO APÓS 72 HORAS DE INTERNAÇÃO?  (    ) SIM     (     ) NÃO"), true);
    linha(QStringLiteral("A) Topografia desta(s) Infecção(ões)"));
    opcoes(sitios, 3);
    linha(QStringLiteral("B) Infecção comprovada por Cultura?"));
    linha(QStringLiteral("1) ____________________________________________  Sensibilidade ________________________________"));
    linha(QStringLiteral("2) ____________________________________________  Sensibilidade ________________________________"));
    linha(QStringLiteral("Germe Isolado ______________________________________   Constatada em:   ________/_______/_______"));
    linha(QStringLiteral("C) Foi prescrito antibiótico após infecção hospitalar? (    ) Sim   (    ) Não"));
    for (int i = 1; i <= 2; ++i) linha(QString::number(i) + QStringLiteral(") ") + remedio);
    linha(QStringLiteral("VII - FATORES PREDISPONENTES"), true);
    opcoes({QStringLiteral("Oxigênio"), QStringLiteral("Punção Venosa"), QStringLiteral("Cateterismo Venoso"),
            QStringLiteral("Cateter Vesical de Demora"), QStringLiteral("Vaporização"), QStringLiteral("Cateter Vesical de Alivio"),
            QStringLiteral("Sondagem Nasogástrica"), QStringLiteral("Entubação"), QStringLiteral("Dreno Torácico"), QStringLiteral("Nebulização"),
            QStringLiteral("Punção Lombar"), QStringLiteral("Dreno de Penrose"), QStringLiteral("Alimentação Parenteral"),
            QStringLiteral("Outras (especificar)")},
           3);
    linha(QStringLiteral("VIII - CONDIÇÕES DE ALTA"), true);
    opcoes({QStringLiteral("Curado"), QStringLiteral("Melhorado"), QStringLiteral("Transferido"), QStringLiteral("A pedido"), QStringLiteral("Óbito")}, 5);
    linha(QStringLiteral("Óbito devido à infecção hospitalar? (    ) Sim   (    ) Não"));
    // Room to sign above the rules. The sections fill 40 rows of 3.7 from 56, which brings y to
    // 204, and the signature rules land at 214, well within the band's 272. New rows push the
    // signatures down by 3.7 each.
    y += 10;
    // Three columns with two gaps of 10 between them, so the third one ends exactly at L.
    const double w3 = (L - 20) / 3;
    const char* assinaturas[] = {"Data da alta", "Assinatura e carimbo do médico", "Assinatura Enfermeiro(a) CCIH"};
    for (int i = 0; i < 3; ++i) {
        b.addShape(i * (w3 + 10), y, w3, 0.3, ShapeType::HorizontalLine);
        b.addLabel(i * (w3 + 10), y + 0.5, w3, 4, QString::fromUtf8(assinaturas[i]), f).setAlign(Align::Center);
    }
    Band& rod = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    // The page number is filled in through the %1 marker. The font is set on the returned item,
    // since the call itself takes none.
    rod.addSystemData(0, 1, 20, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(22, 1, 60, 4, QStringLiteral("Atendente: ") + formAtendente(), pequena);
    rod.addLabel(84, 1, 70, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    rod.addLabel(L - 30, 1, 30, 4, QStringLiteral("FichaInfeccao"), pequena).setAlign(Align::Right);
    return r.layout();
}

// ---------------------------------------------------------------- obstetric sheet

TFIAO::TFIAO(QObject* parent) : QObject(parent) {}
TFIAO::~TFIAO() = default;

// Prints the obstetric sheet either filled in or as an empty form, depending on EmBranco. The
// layout is the same in both cases.
report::Document TFIAO::Documento()
{
    formPosiciona();
    // Every patient or attendance value passes through v, which drops it when EmBranco is set and
    // leaves the caption. A new field has to be wrapped too, or it would show on the blank form.
    // The company heading does not go through it and prints in both cases.
    const auto v = [this](const QString& valor) { return EmBranco ? QString() : valor; };
    const QString titulo = QStringLiteral("FOLHA DE INTERNAÇÃO E ALTA HOSPITALAR EM OBSTERÍCIA");
    Report r;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Title, 272);
    formEmpresa(b, L);
    b.addLabel(0, 23, L, 4, QStringLiteral("Ficha Para Evolução Médica/ Internação- Modelo 07"), Font(QStringLiteral("Arial"), 8));
    formCampo(b, 0, 27, 36, 40, QStringLiteral("N Cartão de Gestante"), v(formP("SISPRENATAL")));
    formCampo(b, 80, 27, 20, 24, QStringLiteral("Registro nº"), v(formC("CODIGOCPS")));
    formCampo(b, 126, 27, 11, 22, QStringLiteral("DATA:"), v(impressao::data(DadosAtendimento()->CPS1, "A_DATAFAT")));
    formCampo(b, 162, 27, 11, L - 173, QStringLiteral("HORA:"), v(formHora("A_HORA")));
    b.addLabel(0, 32, L, 6, titulo, Font(QStringLiteral("Arial"), 11, true)).setAlign(Align::Center);
    double y = 40;
    // Takes captions as plain literals and reads them as UTF-8, so accented text can be written
    // directly in the calls. It does not move y, because several pairs share a row; desce does
    // that.
    const auto par = [&](double x, double wr, double wv, const char* rotulo, const QString& valor) {
        formCampo(b, x, y, wr, wv, QString::fromUtf8(rotulo), valor);
    };
    const auto desce = [&y] { y += 5; };
    par(0, 36, L - 36, "UNIDADE DE SAÚDE:", QString());
    desce();
    par(0, 12, 120, "NOME:", v(formP("A_NOME")));
    par(135, 22, L - 157, "CATEGORIA:", QString());
    desce();
    par(0, 54, 36, "CART.DE IDENTIDADE N ____________", v(formP("IDENTIDADE")));
    par(95, 13, 14, "IDADE:", v(formIdade()));
    // The stored colour code is translated here. The daily-rate request prints the same field as
    // stored.
    par(125, 9, 26, "COR", v(formularios::CorObstetrica(formP("COR"))));
    desce();
    par(0, 26, 40, "ESTADO CIVIL", v(formP("CIVIL")));
    par(70, 28, 40, "NATURALIDADE:", v(formP("NATURALIDADE")));
    par(140, 22, L - 162, "PROFISSÃO:", v(formP("TRABALHO")));
    desce();
    par(0, 20, 110, "ENDEREÇO:", v(formP("ENDERECO")));
    par(140, 12, L - 152, "FONE:", v(formP("TELEFONE")));
    desce();
    par(0, 26, 50, "PROCEDÊNCIA:", QString());
    par(80, 16, 40, "CLÍNICA:", QString());
    par(140, 14, L - 154, "LEITO:", QString());
    desce();
    // From here the contact data comes from the attendance, not the patient's record: the address
    // and phone below are those of the person responsible. The same name is repeated as the one
    // who brought the patient, there with the mobile number.
    par(0, 48, 70, "PESSOA DE QUEM DEPENDE:", v(formC("RESPONSAVEL")));
    par(125, 24, L - 149, "PARENTESCO:", QString());
    desce();
    par(0, 20, 110, "ENDEREÇO", v(formC("ENDERECO")));
    par(140, 12, L - 152, "FONE:", v(formC("TELEFONE")));
    desce();
    par(0, 26, 100, "TRAZIDO POR:", v(formC("RESPONSAVEL")));
    par(140, 12, L - 152, "FONE:", v(formC("CELULAR")));
    desce();
    par(0, 46, L - 46, "INTERNADO POR ORDEM DE:", QString());
    desce();
    b.addShape(0, y, L, 0.3, ShapeType::HorizontalLine);
    y += 2;
    // The clinical part, filled in by hand.
    const char* linhas[] = {"HORA DO ATENDIMENTO MÉDICO:                    GESTA:            PARA:",
                            "HISTÓRIA DA DOENÇA ATUAL (NÍCIO-EVOLUÇÃO-ESTADO ATUAL)",
                            "",
                            "",
                            "PRIMEIRAS DORES EM:                    EXPELIU MUCO SANGUINOLENTO:",
                            "EXAMINADO ANTES DA ENTRADA:                    QUEM EXAMINOU:",
                            "EXAMES FÍSICO",
                            "ESTADO GERAL:                    MUCOSAS:                    PULSO:              TEMPO:",
                            "PRESSÃO:          X                    ÚLTIMAS REGRAS",
                            "HEMORRAGIA:              EDEMA:              VÔMITO:              TRANSTORNO VISUAL:",
                            "DOR:                    ABORTO PROVOCADO:   SIM   NÃO",
                            "ÚTERO:FORMA                    ALTURA:                    TONO:",
                            "DILATAÇÃO DE COLO:",
                            "FETO:SITUAÇÃO:                    APRESENTAÇÃO:                    POSIÇÃO:",
                            "AUSCULTURA:            B.P.M            VARIAEDADE DE POSIÇÃO:",
                            "GRAU DE INSINUAÇÃO:                    CONJUGADA VERA:",
                            "FOCO:                    BCF.BOLSA D'ÁGUA:",
                            "CORRIMENTO VAGINAL:                    COR:",
                            "APARELHO RESPIRATÓRIO:",
                            "APARELHO CIRCULATÓRIO:",
                            "PARTICULARIDADES OUTRAS:",
                            "",
                            "HIPÓTESE DE DIAGNÓSTICO:",
                            "",
                            "DIAGNÓSTICOS DEFINITIVO:",
                            "",
                            "TRATAMENTO OBSTÉTRICO:",
                            "CLÍNICO:",
                            "CIRÚRGICO:",
                            ""};
    // Empty entries are not padding to remove: each gives a blank row of 5.5 to write on. The 30
    // rows start at 92 and bring y to 257, so the signature caption sits at 266 to 270 within a
    // band of 272. One more row would push it past the end.
    for (const char* l : linhas) {
        b.addLabel(0, y, L, 4, QString::fromUtf8(l), Font(QStringLiteral("Arial"), 8, true));
        y += 5.5;
    }
    b.addShape(L / 2, y + 8, L / 2, 0.3, ShapeType::HorizontalLine);
    b.addLabel(L / 2, y + 9, L / 2, 4, QStringLiteral("ASSINATURA"), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
    Band& rod = r.addBand(BandType::PageFooter, 6);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addLabel(0, 1, 80, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), Font(QStringLiteral("Arial"), 7));
    rod.addLabel(L - 20, 1, 20, 4, QStringLiteral("FIAO"), Font(QStringLiteral("Arial"), 7)).setAlign(Align::Right);
    return r.layout();
}

// ---------------------------------------------------------------- daily-rate requests

TFicha_SolicDiaria::TFicha_SolicDiaria(QObject* parent, bool acompanhante) : QObject(parent), m_acompanhante(acompanhante) {}
TFicha_SolicDiaria::~TFicha_SolicDiaria() = default;

// The companion request differs from the intensive-care one through this flag, which Documento
// reads to choose the titles, the entry date and the closing signatures.
TFicha_SolicDiariaAcompanhante::TFicha_SolicDiariaAcompanhante(QObject* parent) : TFicha_SolicDiaria(parent, true) {}

// Builds both daily-rate requests on one grid of numbered boxes. Besides returning the document it
// sets CnesSolicitante, which keeps its value after the call.
report::Document TFicha_SolicDiaria::Documento()
{
    formPosiciona();
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // The requesting professional by council number, else the responsible one.
    CnesSolicitante.clear();
    {
        // CnesSolicitante was emptied just before, so when neither search finds a physician it
        // stays blank instead of keeping the value of an earlier print.
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME, A_CPF, SUS, A_CREMEB FROM MEDICOS WHERE A_CREMEB = :CRM"));
        q.setParam(QStringLiteral("CRM"), formC("SOLCREMEB"));
        q.open();
        // The blank test is needed as well as isEmpty, since a blank council number could match a
        // physician registered without one. In either case the search is repeated with the
        // responsible physician.
        if (formC("SOLCREMEB").isEmpty() || q.isEmpty()) {
            // The query object is reused, so it is closed before its text changes. The new text
            // has a different parameter, which must be set before opening again.
            q.close();
            q.setSql(QStringLiteral("SELECT A_NOME, A_CPF, SUS, A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
            q.setParam(QStringLiteral("MEDICO"), formC("MEDRESP").toInt());
            q.open();
        }
        if (!q.isEmpty()) CnesSolicitante = impressao::texto(&q, "SUS");
    }
    Report r;
    r.title = m_acompanhante ? QStringLiteral("LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO DE DIÁRIA DE ACOMPANHANTE")
                             : QStringLiteral("LAUDO SOLICITAÇÃO/AUTORIZAÇÃO DE DIÁRIA DE U.T.I.");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 8, 10, 8});
    const double L = r.page().bodyWidth();
    Band& b = r.addBand(BandType::Title, 275);
    b.addSystemData(L - 50, 0, 22, 4, SystemData::PageNumber, QStringLiteral("Folha %1")).font = Font(QStringLiteral("Arial"), 8);
    b.addLabel(L - 26, 0, 26, 4, formC("CODIGOCPS"), Font(QStringLiteral("Arial"), 8, true)).setAlign(Align::Right);
    b.addLabel(0, 8, L, 6, m_acompanhante ? QStringLiteral("LAUDO PARA SOLICITAÇÃO / AUTORIZAÇÃO") : QStringLiteral("LAUDO SOLICITAÇÃO/AUTORIZAÇÃO"),
               Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Align::Center);
    b.addLabel(0, 14, L, 6, m_acompanhante ? QStringLiteral("DE DIÁRIA DE ACOMPANHANTE") : QStringLiteral("DE DIÁRIA DE U.T.I."),
               Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Align::Center);
    double y = 22;
    // A framed section title. Unlike cel, it moves y down by its own height of 5, so the cells
    // that follow start right under it.
    const auto secao = [&](const QString& t) {
        b.addLabel(0, y, L, 5, t, Font(QStringLiteral("Arial"), 9, true)).setFrame(Frame::box());
        y += 5;
    };
    // One numbered box, 9 high, with a small caption above and the value below in bold. An empty
    // value leaves the box free to write in. y stays put so that a row can hold several cells; the
    // caller adds 9 after the row, or 10 or 11 to leave a gap before the next block.
    const auto cel = [&](double x, double w, const QString& rotulo, const QString& valor) {
        b.addShape(x, y, w, 9, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 6.5));
        if (!valor.isEmpty()) b.addLabel(x + 1, y + 4.2, w - 2, 4.3, valor, Font(QStringLiteral("Arial"), 8.5, true));
    };
    db::Query* pac = DadosPacientes()->Paciente;
    secao(m_acompanhante ? QStringLiteral("Identificação do Estabelecimento de Saúde") : QStringLiteral("IDENTIFICAÇÃO DO ESTABELECIMENTO DE SAÚDE"));
    cel(0, L - 40, QStringLiteral("1 - Nome do Estabelecimento Solicitante"), formE("RAZAOSOCIAL"));
    cel(L - 40, 40, QStringLiteral("2 - CNES"), formE("CNES"));
    y += 9;
    cel(0, L - 40, QStringLiteral("3 - Nome do Estabelecimento Executante"), QString());
    cel(L - 40, 40, QStringLiteral("4 - CNES"), CnesSolicitante);
    y += 10;
    secao(QStringLiteral("IDENTIFICAÇÃO DO PACIENTE"));
    cel(0, L - 40, QStringLiteral("5 - Nome Paciente"), formC("A_NOME").isEmpty() ? formP("A_NOME") : formC("A_NOME"));
    cel(L - 40, 40, QStringLiteral("6 - N. Prontuário"), formC("CODIGOPAC"));
    y += 9;
    cel(0, 60, QStringLiteral("7 - Cartão Nacional de Saúde (CNS)"), formP("MATRICULA"));
    cel(60, 34, QStringLiteral("8 - Data de Nasc"), impressao::data(pac, "NASC"));
    cel(94, 20, QStringLiteral("9 - Sexo"), formP("SEXO"));
    cel(114, L - 114, QStringLiteral("10 - Raça/Cor"), formP("COR"));
    y += 9;
    cel(0, L - 50, QStringLiteral("11 - Nome da Mãe"), formP("MAE"));
    cel(L - 50, 50, QStringLiteral("12 - Telefone de Contato"), formP("TELEFONE"));
    y += 9;
    cel(0, L - 50, QStringLiteral("13 - Nome do Responsável"), formP("SEGURADO"));
    cel(L - 50, 50, QStringLiteral("14 - Telefone de Contato"), formP("TELEFONE"));
    y += 9;
    cel(0, L, QStringLiteral("15 - Endereço Residencial (Rua, Nº, Bairro)"), formP("ENDERECO"));
    y += 9;
    cel(0, 80, QStringLiteral("16 - Municipio Residência"), formP("CIDADE"));
    cel(80, 40, QStringLiteral("17 - Cód. IBGE do Município"), QString());
    cel(120, 20, QStringLiteral("18 - UF"), formP("UF"));
    cel(140, L - 140, QStringLiteral("19 - CEP"), formP("CEP"));
    y += 11;
    // A square to tick, from 2 to 6 across. The caption starts at 6, and its leading spaces keep
    // the words clear of the square.
    b.addShape(2, y + 0.5, 4, 4, ShapeType::Rectangle);
    b.addLabel(6, y, 100, 5, m_acompanhante ? QStringLiteral("         DIÁRIA DE ACOMPANHANTE") : QStringLiteral("         DIÁRIA DE U.T.I."),
               Font(QStringLiteral("Arial"), 9, true));
    y += 7;
    cel(0, L - 60, QStringLiteral("20 - DESCRIÇÃO DO PROCEDIMENTO ANTERIOR"), QString());
    cel(L - 60, 60, QStringLiteral("21 - CÓD. DO PROCEDIMENTO ANTERIOR"), QString());
    y += 9;
    b.addShape(0, y, L, 22, ShapeType::Rectangle);
    b.addLabel(1, y + 0.5, L - 2, 3.5, QStringLiteral("22 - JUSTIICATIVA DA SOLICITAÇÃO"), Font(QStringLiteral("Arial"), 6.5));
    y += 22;
    // The companion request shows the date of the attendance. The intensive-care one shows the day
    // of printing, so a reprint on another day carries another date.
    cel(0, 60, QStringLiteral("23 - DATA DA ENTRADA"),
        m_acompanhante ? impressao::data(cps, "A_DATAFAT") : QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    cel(60, 60, QStringLiteral("24 - DATA DA SAÍDA"), impressao::data(cps, "DATASAIDA"));
    cel(120, L - 120, QStringLiteral("25 - QUANTIDADE"), QString());
    y += 11;
    // Prints the block of one professional. n is both the number of the first box and the switch
    // between the two layouts: 26 gives the requester, with boxes 26 to 30, and any other value
    // gives the authoriser, who is called with 31 and gets boxes 31 to 36.
    const auto profissional = [&](const QString& titulo, int n) {
        secao(titulo);
        cel(0, L - 50, QStringLiteral("%1 - NOME DO %2").arg(n).arg(n == 26 ? QStringLiteral("PROISSIONAL SOLICITANTE / ASSISTENTE")
                                                                             : QStringLiteral("PROFISSIONAL AUTORIZADOR")),
            QString());
        cel(L - 50, 50, n == 26 ? QStringLiteral("27 - DATA DA SOLICITAÇÃO") : QStringLiteral("32 - COD. ORGÃO EMISSOR"), QString());
        y += 9;
        // The authoriser has one row more, for the date of authorisation, which makes that block 9
        // taller.
        if (n != 26) {
            cel(0, 50, QStringLiteral("33 - DATA DA AUTORIZAÇÃO"), QString());
            y += 9;
        }
        // Number of the document box, from which the next two follow: 28, 29 and 30 for the
        // requester, 34, 35 and 36 for the authoriser. The extra box 33 is why the second starts
        // at n + 3 and not n + 2.
        const int d = n == 26 ? 28 : 34;
        cel(0, 50, QStringLiteral("%1 - DOCUMENTO").arg(d), QStringLiteral("(  ) CNS      (  ) CPF"));
        cel(50, L - 50,
            QStringLiteral("%1 - N DOCUMENTO (CPF/CNS) DO PROFISSIONAL %2").arg(d + 1).arg(n == 26 ? QStringLiteral("SOLICITANTE")
                                                                                                 : QStringLiteral("AUTORIZADOR")),
            QString());
        y += 9;
        b.addShape(0, y, L, 14, ShapeType::Rectangle);
        b.addLabel(1, y + 0.5, L - 2, 3.5, QStringLiteral("%1 - ASSINATURA E CARIMBO (N DO REG. DO CONSELHO)").arg(d + 2),
                   Font(QStringLiteral("Arial"), 6.5));
        y += 16;
    };
    // The order matters, as each block starts where the previous one left y: the requester runs
    // from 156 to 195 and the authoriser from there to 243.
    profissional(QStringLiteral("PROFISSIONAL SOLICITANTE"), 26);
    profissional(QStringLiteral("PROFISSIONAL AUTORIZADOR"), 31);
    if (m_acompanhante) {
        // Two signature lines with a gap of 20, so the second ends at L. They sit at 251 with
        // captions down to 256, inside the band's 275.
        const double w2 = (L - 20) / 2;
        b.addShape(0, y + 8, w2, 0.3, ShapeType::HorizontalLine);
        b.addLabel(0, y + 9, w2, 4, QStringLiteral("Depto. de Internação "), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
        b.addShape(w2 + 20, y + 8, w2, 0.3, ShapeType::HorizontalLine);
        b.addLabel(w2 + 20, y + 9, w2, 4, QStringLiteral("Paciente / Responsável"), Font(QStringLiteral("Arial"), 8)).setAlign(Align::Center);
    }
    return r.layout();
}
