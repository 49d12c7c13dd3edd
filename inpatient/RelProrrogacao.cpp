/*
 * Lays out the authorization guide of one prorrogacao row, for an extension or for an admission.
 * The query is prepared once in the constructor and reopened by Documento for the number asked
 * for. Documento then stacks a title, a grid of captioned boxes, three clinical texts that grow
 * with their contents, and a closing part with blank boxes. Two free functions turn stored codes
 * into printed text, and a local helper draws a box with its caption and value.
 */
#include "inpatient/RelProrrogacao.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QTextDocument>

#include "clinical_documents/ReceitaComum.h"
#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "inpatient/RodapeInternacao.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace prorrogacao {

QString tipoInternacao(const QString& tipoint)
{
    static const char* const nomes[] = {"Clínica", "Eletiva", "Cirúrgica", "Urgência", "Obstétrica"};
    const QString t = tipoint.trimmed();
    // Keeps the index inside the five names: exactly one character from 0 to 4 passes, so "2"
    // gives "Cirúrgica", while "5", "12" and a blank text give an empty one.
    if (t.size() != 1 || t[0] < QLatin1Char('0') || t[0] > QLatin1Char('4')) return {};
    return QString::fromUtf8(nomes[t[0].unicode() - '0']);
}

QString codigoInternacao(const QString& principal)
{
    const QString v = principal.trimmed();
    if (v.isEmpty()) return {};
    // Each 9 takes the next character of the code, or a blank once it runs out; the other signs
    // are copied. "12345678" becomes ".12.34.567-8", and "12345" keeps its places as ".12.34.5  -
    // ". The mask has room for eight characters and takes them without checking that they are
    // digits.
    const QString mascara = QStringLiteral(".99.99.999-9");
    QString r;
    qsizetype i = 0;
    for (const QChar m : mascara) {
        if (m == QLatin1Char('9')) r += i < v.size() ? v[i++] : QLatin1Char(' ');
        else r += m;
    }
    return r;
}

}  // namespace prorrogacao

namespace {

QString relProrCampo(db::Query* q, const char* nome) { return receita::campo(q, nome); }

// A box of the guide: its caption small at the top, the value under it.
report::ShapeItem& relProrCaixa(report::Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor)
{
    using namespace report;
    ShapeItem& caixa = b.addShape(x, y, w, h, ShapeType::Rectangle);
    b.addLabel(x + 1, y + 0.5, w - 2, 3.5, rotulo, Font(QStringLiteral("Arial"), 6.5));
    // The value wraps within the height left under the caption: 5 in a box of 10.
    Item& v = b.addLabel(x + 1, y + 4.5, w - 2, h - 5, valor, Font(QStringLiteral("Arial"), 9, true));
    v.wordWrap = true;
    // The frame goes back to the caller, which may let it grow with its band.
    return caixa;
}

}  // namespace

TRelProrrogacao::TRelProrrogacao(QObject* parent) : QObject(parent)
{
    // Freed with this object, its parent, so the destructor has nothing to do. SGBD() must exist
    // by the time the report object is made.
    Prorrogacao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    // The joins are all inner: a request whose physician, attendance, patient or insurer is not
    // found gives no row, and so no pages. The aliases a_nome1 (physician) and a_nome2 (insurer)
    // keep those names apart from the patient's a_nome.
    Prorrogacao->setSql(QStringList{
        QStringLiteral("select paciente.a_nome, paciente.matricula, paciente.nasc, medicos.a_nome as a_nome1, medicos.a_cremeb, "
                       "cps1.a_cid, cps1.principal, cps1.gruposus, cps1.convenio, convenio.a_nome as a_nome2, prorrogacao.tipo, "
                       "prorrogacao.data, prorrogacao.diarias, prorrogacao.tipoint, prorrogacao.procedimento, prorrogacao.diagnostico, "
                       "prorrogacao.numero, prorrogacao.historico, prorrogacao.resultados, prorrogacao.descprocedimento"),
        QStringLiteral("from prorrogacao"), QStringLiteral("inner join medicos on (medicos.a_medicos = prorrogacao.a_medicos)"),
        QStringLiteral("inner join cps1 on (cps1.codigocps = prorrogacao.codigocps)"),
        QStringLiteral("inner join paciente on (paciente.codigopac = cps1.codigopac)"),
        QStringLiteral("inner join convenio on (convenio.convenio = cps1.convenio)"), QStringLiteral("where prorrogacao.numero  = :numero")});
}

TRelProrrogacao::~TRelProrrogacao() = default;

report::Document TRelProrrogacao::Documento(int numero)
{
    using namespace report;
    db::Query* p = Prorrogacao;
    // The query is kept between calls, so it is closed before another number is bound and opened
    // again to fetch that row.
    p->close();
    p->setParam(QStringLiteral("numero"), numero);
    p->open();
    if (p->isEmpty()) {
        p->close();
        return {};
    }
    // Anything but "1" counts as an admission, in the standard title and in the Tipo box alike.
    const bool extensao = relProrCampo(p, "TIPO") == QLatin1String("1");
    // A text in QRLabel3 overrides both standard titles; the Tipo box still follows the record.
    const QString titulo = !QRLabel3.isEmpty() ? QRLabel3
                           : extensao          ? QStringLiteral("GUIA DE AUTORIZAÇÃO PARA PRORROGAÇÃO")
                                               : QStringLiteral("GUIA DE AUTORIZAÇÃO PARA INTERNAÇÃO");
    const QDateTime nasc = receita::campoData(p, "NASC");
    const QDateTime data = receita::campoData(p, "DATA");

    Report r;
    r.title = titulo;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // 190 on A4 with margins of 10, so the boxes given L - 160 are 30 wide and complete rows of
    // 110 + 50 + 30.
    const double L = r.page().bodyWidth();
    const Font negrito(QStringLiteral("Arial"), 9, true);
    const Font normal(QStringLiteral("Arial"), 9);

    Band& cab = r.addBand(BandType::Title, 36);
    receita::cabecalhoEmpresa(cab, L);
    cab.addLabel(0, 25, L - 30, 7, titulo, Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    cab.addLabel(L - 30, 26, 10, 5, QStringLiteral("Nº"), negrito);
    cab.addLabel(L - 20, 26, 20, 5, relProrCampo(p, "NUMERO"), negrito);

    Band& det = r.addBand(BandType::Detail, 42);
    relProrCaixa(det, 0, 0, 110, 10, QStringLiteral("Nome do Segurado"), core::AbreviaNome(relProrCampo(p, "A_NOME")));
    relProrCaixa(det, 110, 0, 50, 10, QStringLiteral("Código de Identificação do Segurado"), relProrCampo(p, "MATRICULA"));
    relProrCaixa(det, 160, 0, L - 160, 10, QStringLiteral("Data Nascimento"),
                 nasc.isValid() ? nasc.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    relProrCaixa(det, 0, 10, 110, 10, QStringLiteral("Nome do Médico Solicitante"), relProrCampo(p, "A_NOME1"));
    relProrCaixa(det, 110, 10, 50, 10, QStringLiteral("Código do Médico Solicitante(CRM CGC)"), relProrCampo(p, "A_CREMEB"));
    // The number comes from the current company's TELEFONE and not from the guide's query, so
    // DadosEmpresa() must exist here.
    relProrCaixa(det, 160, 10, L - 160, 10, QStringLiteral("N Fax para retorno"), relProrCampo(DadosEmpresa()->Empresas, "TELEFONE"));
    relProrCaixa(det, 0, 20, 50, 10, QStringLiteral("Código da Internação"),
                 prorrogacao::codigoInternacao(relProrCampo(p, "PRINCIPAL")) + QStringLiteral("  ") + relProrCampo(p, "GRUPOSUS"));
    relProrCaixa(det, 50, 20, 25, 10, QStringLiteral("CID"), relProrCampo(p, "A_CID"));
    relProrCaixa(det, 75, 20, 35, 10, QStringLiteral("Tipo"), extensao ? QStringLiteral("Prorrogação") : QStringLiteral("Internação"));
    relProrCaixa(det, 110, 20, 50, 10, QStringLiteral("Tipo de Internação"), prorrogacao::tipoInternacao(relProrCampo(p, "TIPOINT")));
    relProrCaixa(det, 160, 20, L - 160, 10, QStringLiteral("Data da Solicitação"),
                 data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    // The requested procedures take the lines they need: the last row of boxes grows with them.
    det.autoStretch = true;
    // Both frames of this row follow the stretch, so the days box ends level with the procedures
    // box however many lines that one takes.
    relProrCaixa(det, 0, 30, 50, 10, QStringLiteral("Quantidade de diária(s) Prevista(s)"), relProrCampo(p, "DIARIAS")).followsStretch = true;
    relProrCaixa(det, 50, 30, L - 50, 10, QStringLiteral("Procedimento(s) Solicitado(s)"), relProrCampo(p, "DESCPROCEDIMENTO")).followsStretch =
        true;

    // The clinical texts, each as long as it needs.
    const struct {
        const char* cabecalho;
        const char* coluna;
    } textos[] = {{"Diagnóstico", "DIAGNOSTICO"},
                  {"Histórico Patológico Atual", "HISTORICO"},
                  {"Principais Resultados de Provas Diagnósticas", "RESULTADOS"}};
    Band* anterior = &det;
    for (const auto& t : textos) {
        // Each text hangs from the one before it and not from det, so it starts wherever the
        // previous one ended: Diagnóstico under the boxes, then Histórico, then Resultados.
        Band& b = anterior->addChild(14);
        b.autoStretch = true;
        b.addLabel(0, 1, L, 5, QString::fromUtf8(t.cabecalho), negrito);
        // Plain and rich texts alike in the form's font, unless the text chooses its own.
        QTextDocument texto;
        // The document is new for each text, so its font is set on each pass, before the text is
        // loaded.
        texto.setDefaultFont(QFont(QStringLiteral("Arial"), 9));
        text::rtfToDocument(relProrCampo(p, t.coluna), &texto);
        b.addRichText(0, 6, L, 6, texto).font = normal;
        anterior = &b;
    }

    // The insurer's part of the guide.
    Band& uso = r.addBand(BandType::Summary, 60);
    uso.addShape(0, 2, L, 56, ShapeType::Rectangle);
    uso.addLabel(2, 3, 60, 5, QStringLiteral("Uso Exclusivo"), negrito);
    uso.addLabel(62, 3, L - 64, 5, relProrCampo(p, "A_NOME2"), negrito);
    // Needs both the switch and a picture. It takes 9 to 25, just above the line at 26; without it
    // the line stays free for signing by hand.
    if (AssinaturaHabilitada && !Assinatura.isNull()) uso.addImage(L - 70, 9, 60, 16, Assinatura).keepAspect = true;
    uso.addShape(L - 75, 26, 70, 0.3, ShapeType::HorizontalLine);
    uso.addLabel(L - 75, 27, 70, 4, QStringLiteral("Asssinatura"), normal).align = Align::Center;
    // The empty values leave these four boxes to be filled in on paper.
    relProrCaixa(uso, 2, 33, 70, 10, QStringLiteral("Código(s) Autorizado(s)"), QString());
    relProrCaixa(uso, 72, 33, 30, 10, QStringLiteral("Diária(s)"), QString());
    relProrCaixa(uso, 102, 33, 50, 10, QStringLiteral("Local"), QString());
    relProrCaixa(uso, 152, 33, L - 154, 10, QStringLiteral("Data"), QString());
    uso.addShape(2, 53, L - 4, 0.3, ShapeType::HorizontalLine);
    uso.addLabel(2, 54, L - 4, 4, QStringLiteral("Data                               Ass./Carimbo Consultoria Técnica"), normal);

    internacao::rodape(r, QStringLiteral("xRelProrrogacao"));

    // p is the report's data set, so it stays open until layout() has made the pages and is closed
    // only then.
    r.setDataSet(p);
    report::Document doc = r.layout();
    p->close();
    return doc;
}
