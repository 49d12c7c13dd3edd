/*
 * Prints a sheet whose text and type come from a stored template, in portrait or landscape, around
 * the data of the current attendance. BandasDoTipo turns the template's type and flags into a
 * choice of bands. Documento loads the template, applies that choice, fills the w_ and Mostra
 * fields from the datasets, a few queries and the parameters, and then lays the bands out. The
 * data phase must be finished before the layout phase, which reads those fields to decide which
 * rows exist and where the next one goes. The helpers between them read columns, convert stored
 * text to HTML and fetch the signature picture.
 */
#include "prints/FichasMemo.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>

#include "core/Datas.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/EmpresaConvenio.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "prints/CamposImpressao.h"
#include "prints/FichaAtendimento.h"
#include "prints/FichasAtendimentoComum.h"

namespace fichasmemo {

// Works in two steps: the type sets a base, then the template's own flags adjust it. It touches no
// dataset, so its result depends on the three arguments alone. A type not named here keeps the
// defaults of Bandas.
Bandas BandasDoTipo(const QString& tipo, const QString& assinatura, const QString& obsPac)
{
    Bandas b;
    const QString t = tipo.trimmed();
    if (t == QLatin1String("Ficha Atend Resumo")) {
        b.cabecalho = Bandas::Cabecalho::Curto;
        b.assinatura = false;
    } else if (t == QLatin1String("Ficha Resumo Assin")) {
        b.cabecalho = Bandas::Cabecalho::Curto;
        // Keeps the signature lines but in a low band, without room for a picture; Documento reads
        // this flag for the band height, the line's position and the picture.
        b.assinaturaSemAltura = true;
        b.rodape = false;
    } else if (t == QLatin1String("Form. Internamento")) {
        b.cabecalho = Bandas::Cabecalho::Recolhido;
        // The collapsed header drops the usual patient rows, and the internment block, with its
        // own name, ward and bed, takes their place.
        b.internamento = true;
    } else if (t == QStringLiteral("Formulário")) {
        b.cabecalho = Bandas::Cabecalho::Recolhido;
        b.assinatura = false;
        b.rodape = false;
    }
    // Just an explicit "N" turns the observation off; an empty flag leaves it on. The landscape
    // sheet doesn't load this flag, so it arrives empty there.
    b.observacao = obsPac.trimmed() != QLatin1String("N");
    const QString a = assinatura.trimmed();
    // Must follow the type chain, because the template's flag overrides it: "Formulário" turns the
    // signature off, but with "S" it is printed after all. Any other value leaves the type's
    // choice.
    if (a == QLatin1String("N")) b.assinatura = false;
    if (a == QLatin1String("S")) b.assinatura = true;
    return b;
}

}  // namespace fichasmemo

namespace {

using namespace report;

QString memoC(const char* nome) { return impressao::texto(DadosAtendimento()->CPS1, nome); }
QString memoP(const char* nome) { return impressao::texto(DadosPacientes()->Paciente, nome); }
// Only "S" counts as on; an empty parameter or any other value is off.
bool memoPar(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed() == QLatin1String("S"); }

// A stored rich or plain text as HTML for the rich-text items.
QString memoHtml(const QString& texto)
{
    // Blank text has to leave here, since toHtml wraps even an empty document in markup and the
    // result would no longer be empty.
    if (texto.trimmed().isEmpty()) return {};
    QTextDocument d;
    text::rtfToDocument(texto, &d);
    return d.toHtml();
}

// The professional's signature from the image bank; none without it.
QImage memoAssinatura(qint64 medico)
{
    // A blank professional code converts to 0 and stops here, as does an installation with no
    // image database configured, before a query is tried on it.
    if (medico <= 0 || !SGBD()->Imagens || SGBD()->Imagens->databaseName().trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Imagens, SGBD()->TransImagens);
    q.setSql(QStringLiteral("SELECT IMAGEM FROM IMAGENS WHERE TIPO = :TIPO AND NOME = 'ASSINATURA' ORDER BY CODIGO ASC"));
    // The bank's key is the word "medicos" followed by the code, so professional 12 is looked up
    // as "medicos12". If several pictures match, the lowest CODIGO wins.
    q.setParam(QStringLiteral("TIPO"), QStringLiteral("medicos") + QString::number(medico));
    q.open();
    if (q.isEmpty() || q.field(0)->isNull()) return {};
    QImage img;
    // Bytes that are not a readable picture leave the image null, which the caller tests just as
    // it does for a missing signature.
    img.loadFromData(q.field(0)->value().toByteArray());
    return img;
}

const Font memoRot(QStringLiteral("Arial"), 8, true);
const Font memoVal(QStringLiteral("Arial"), 8);

// A writing position on one band. It holds a reference, so the band must outlive it. The caller
// moves y between rows; par never does, which lets several pairs share a row.
struct MemoLinha {
    Band& b;
    double y = 0;
    // The width w covers caption and value together, and wr is the caption's part. With x = 0, w =
    // 150 and wr = 24, the caption takes 0 to 24 and the value 24 to 150.
    void par(double x, double w, const QString& rotulo, double wr, const QString& valor)
    {
        b.addLabel(x, y, wr, 4.5, rotulo, memoRot);
        b.addLabel(x + wr, y, w - wr, 4.5, valor, memoVal);
    }
};

}  // namespace

TFichaMemo::TFichaMemo(bool paisagem, QObject* parent) : QObject(parent), m_paisagem(paisagem) {}
TFichaMemo::~TFichaMemo() = default;

// TipoMemo must be set before the call, as it selects the template. The public fields are
// recomputed on each call, so the object can print another attendance.
report::Document TFichaMemo::Documento()
{
    db::Query* cps = DadosAtendimento()->CPS1;
    db::Query* pac = DadosPacientes()->Paciente;
    // The insurer's company heads the sheet; company 1 again on every way out.
    fichasatend::posiciona();
    // Has to be a named local: an unnamed temporary would be destroyed at the end of its
    // statement, and the rest of the sheet would no longer be read under the insurer's company.
    const EmpresaConvenio empresa;
    db::Query* conv = DadosConvenios()->Convenio;
    // Read after the company has been switched, so the type tested is the one of the company that
    // heads the sheet.
    const bool tipo4 = impressao::texto(DadosEmpresa()->Empresas, "TIPOEMPRESA") == QLatin1String("4");
    // A blank group converts to 0, which is neither 8 nor 10, and is thus treated like an ordinary
    // insurer.
    const int grupo = impressao::texto(conv, "FROMCONVENIO").toInt();

    // The template.
    QString texto, assinatura, obsPac;
    {
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        // The landscape query leaves obspac out, so the column is read further down for portrait
        // alone. Adding a column here means keeping both variants of the query in step.
        m.setSql(m_paisagem ? QStringLiteral("select texto, tipo, assinatura, layout from memorando where indice = :indice")
                            : QStringLiteral("select texto, tipo, assinatura, layout, obspac from memorando where indice = :indice"));
        bool ok = false;
        const int indice = TipoMemo.trimmed().toInt(&ok);
        // Text that is not a number is searched as -1, so that the query still runs and, finding
        // no row, the print goes on as it does for a deleted template.
        m.setParam(QStringLiteral("indice"), ok ? indice : -1);
        m.open();
        // A template gone since the menu was made prints the header data alone.
        texto = db::columnText(&m, "TEXTO");
        Tipo = impressao::texto(&m, "TIPO");
        assinatura = impressao::texto(&m, "ASSINATURA");
        if (!m_paisagem) obsPac = impressao::texto(&m, "OBSPAC");
    }
    // Inside the class this name is the member, which is why the type is written
    // fichasmemo::Bandas further down. The layout reads the member, so it must be set first.
    Bandas = fichasmemo::BandasDoTipo(Tipo, assinatura, obsPac);
    const bool fichaAtend = Tipo == QLatin1String("Ficha de Atendimento");
    // Needs both the template type and the parameter. Besides the address rows it also governs the
    // signature picture, so a change here shows in two places.
    const bool semEndereco = fichaAtend && memoPar("fatendEndTel");

    const QDate nasc = db::columnDateTime(pac, "NASC").date();
    const QDate dia = db::columnDateTime(cps, "A_DATAFAT").date();
    // The age is the one on the attendance's date, not on the day of printing, so a reprint shows
    // the same age. Portrait prints it in full; landscape does so if idadecompleta is "S" and
    // otherwise gives plain years. No birth date leaves it blank.
    if (!nasc.isValid())
        w_Idade.clear();
    else if (!m_paisagem || memoPar("idadecompleta"))
        w_Idade = core::IdadeExtenso(nasc, dia).trimmed();
    else
        w_Idade = QString::number(core::CalculaIdadeAnos(nasc, dia));
    w_Matricula = fichaatend::Matricula(memoC("MATRICULA"), memoP("MATRICULA"), memoP("CARTAO"));
    // The separators are fixed text and stay when a column is blank: without a number, the street
    // is followed by ", , " and the district.
    w_Endereco = memoP("ENDERECO") + QStringLiteral(", ") + memoP("NUMERO") + QStringLiteral(", ") + memoP("BAIRRO") + QStringLiteral(" - ") +
                 memoP("CIDADE") + QStringLiteral("/") + memoP("UF");
    const bool maeTitular = m_paisagem && grupo == 10;
    // In landscape, group 10 shows the mother and other groups the insured person; portrait says
    // "Responsável:" for any group. Caption and value use the same condition and must change
    // together.
    w_TitularRotulo = maeTitular ? QStringLiteral("Mãe:") : (m_paisagem ? QStringLiteral("Segurado:") : QStringLiteral("Responsável:"));
    w_Titular = maeTitular ? memoP("MAE") : memoP("SEGURADO");
    // The public system's card replaces the insurer card rows on the landscape sheet.
    MostraDadosConvenio = !(m_paisagem && (grupo == 10 || grupo == 8));
    // Landscape says "CNS:" for groups 8 and 10 and "Matricula:" for the rest; portrait covers
    // both with one caption. The value printed is w_Matricula in each case.
    w_RegistroRotulo = m_paisagem ? (MostraDadosConvenio ? QStringLiteral("Matricula:") : QStringLiteral("CNS:")) : QStringLiteral("Mat/CNS:");
    MostraCartao = !tipo4;
    MostraEndereco = !semEndereco;
    // The user who registered the attendance signs the footer.
    {
        db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
        u.setSql(QStringLiteral("SELECT APELIDO, A_NOME FROM USUARIOS WHERE CODIGO = :CODIGO"));
        u.setParam(QStringLiteral("CODIGO"), memoC("CODIGO").toLongLong());
        u.open();
        w_Atendente = impressao::texto(&u, "APELIDO");
        // The nickname is preferred; the full name serves when it is blank.
        if (w_Atendente.isEmpty()) w_Atendente = impressao::texto(&u, "A_NOME");
    }
    // The responsible professional; no row prints empty captions.
    w_Medico.clear();
    // Cleared first because the query below may find nobody, and the previous print's professional
    // must not remain on this sheet.
    w_Conselho.clear();
    QString cremeb;
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT TIPOCONSELHO, A_NOME, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
        q.setParam(QStringLiteral("MEDICO"), memoC("MEDRESP").toLongLong());
        q.open();
        if (!q.isEmpty()) {
            w_Medico = impressao::texto(&q, "A_NOME");
            cremeb = impressao::texto(&q, "A_CREMEB");
            // Landscape has "CRM: " fixed, while portrait takes the council from the
            // professional's row. Number 1234 in BA gives "CRM: 1234 / BA" in landscape.
            w_Conselho = m_paisagem ? QStringLiteral("CRM: ") + cremeb + QStringLiteral(" / ") + impressao::texto(&q, "UFCREMEB")
                                    : impressao::texto(&q, "TIPOCONSELHO") + QStringLiteral(": ") + cremeb + QStringLiteral(" / ") +
                                          impressao::texto(&q, "UFCREMEB");
        }
    }
    w_Leito.clear();
    w_Ala.clear();
    if (Bandas.internamento) {
        // The ward is joined with LEFT JOIN, so a bed period without a matching ward still gives
        // the bed's name; the bed itself is an inner join and has to exist.
        db::Query l(SGBD()->Fatura, SGBD()->TransFatura);
        // The latest bed period: the bed the patient is in, and its ward's name.
        l.setSql(QStringList{QStringLiteral("SELECT Leitos.A_NOME AS NOMELEITO, Alas.A_NOME AS NOMEALA"), QStringLiteral("FROM INTER4 Inter4"),
                             QStringLiteral("INNER JOIN CPS1 Cps1 ON (Cps1.CODIGOCPS = Inter4.CODIGOINT)"),
                             QStringLiteral("INNER JOIN LEITOS Leitos ON (Inter4.Leito = Leitos.Leito)"),
                             QStringLiteral("LEFT JOIN ALAS Alas ON (Alas.A_ALA = Inter4.A_ALA)"),
                             QStringLiteral("WHERE Inter4.CODIGOINT = :CODIGOINT"), QStringLiteral("ORDER BY Inter4.INTER4NO DESC")});
        l.setParam(QStringLiteral("CODIGOINT"), memoC("CODIGOCPS").toLongLong());
        l.open();
        w_Leito = impressao::texto(&l, "NOMELEITO");
        w_Ala = impressao::texto(&l, "NOMEALA");
    }
    MostraAssinaturaPaciente = fichaAtend && memoPar("FichaPersoAssinaturaPac");

    // ---- layout
    Report r;
    r.title = w_Titulo;
    r.setPage(Paper::A4, m_paisagem ? Orientation::Landscape : Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const bool curto = Bandas.cabecalho == fichasmemo::Bandas::Cabecalho::Curto;
    const bool comCabecalho = Bandas.cabecalho != fichasmemo::Bandas::Cabecalho::Recolhido;
    const double t = fichasatend::kAlturaEmpresa;
    if (comCabecalho) {
        const double altura = m_paisagem ? t + 15 : t + 15 + (curto ? 21 : 26);
        // In landscape this band ends with the title, number and date, and the patient rows go to
        // a body band; in portrait they are drawn here, inside the header.
        Band& cab = fichasatend::cabecalho(r, altura, true);
        cab.addLabel(0, t, L - 60, 7, w_Titulo, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
        cab.addLabel(L - 58, t, 20, 5, QStringLiteral("Atendimento:"), memoRot);
        cab.addLabel(L - 38, t, 38, 5, memoC("CODIGOCPS"), Font(QStringLiteral("Arial"), 10, true));
        cab.addLabel(L - 58, t + 5.5, 20, 5, QStringLiteral("Data/Hora:"), memoRot);
        const QDateTime hora = db::columnDateTime(cps, "A_HORA");
        cab.addLabel(L - 38, t + 5.5, 38, 5, impressao::data(cps, "A_DATAFAT") + QStringLiteral(" ") + (hora.isNull() ? QString() : hora.toString(QStringLiteral("hh:mm"))), memoVal);
        cab.addShape(0, t + 12, L, 0.3, ShapeType::HorizontalLine);
        if (!m_paisagem) {
            MemoLinha l{cab, t + 13.5};
            l.par(0, 150, QStringLiteral("Nome:"), 24, memoC("A_NOME"));
            l.par(152, 38, QStringLiteral("Reg.:"), 9, memoC("CODIGOPAC"));
            l.y += 5;
            l.par(0, 95, w_TitularRotulo, 24, w_Titular);
            l.par(97, 93, QStringLiteral("Mãe:"), 9, memoP("MAE"));
            l.y += 5;
            l.par(0, 58, QStringLiteral("Doc. Identidade:"), 26, memoP("IDENTIDADE"));
            l.par(60, 46, QStringLiteral("Dt.Nascimento:"), 24, impressao::data(pac, "NASC"));
            l.par(108, 82, QStringLiteral("Idade:"), 11, w_Idade);
            l.y += 5;
            l.par(0, 95, QStringLiteral("Convênio:"), 24, impressao::texto(conv, "A_NOME"));
            l.par(97, 38, QStringLiteral("Tipo de Atendimento:"), 33, memoC("CODIGOPLA"));
            l.par(137, 53, QStringLiteral("Cod. de Credenciamento:"), 38, impressao::texto(conv, "CODCRED"));
            // The short header stops after the insurer row; the registration, guide and card rows
            // belong to the tall one.
            if (!curto) {
                l.y += 5;
                l.par(0, 58, QStringLiteral("Mat/CNS:"), 16, w_Matricula);
                l.par(60, 40, QStringLiteral("Guia:"), 9, memoC("A_GUIA"));
                if (MostraCartao) {
                    l.par(102, 44, QStringLiteral("Autorização:"), 20, memoC("AUTORIZA"));
                    l.par(148, 42, QStringLiteral("Trabalho:"), 15, memoP("TRABALHO1"));
                }
                l.y += 5;
                if (MostraCartao) {
                    l.par(0, 58, QStringLiteral("Validade da Carteira:"), 34, impressao::data(cps, "A_VALIDADE"));
                    l.par(60, 50, QStringLiteral("Ultimo Pagto:"), 22, impressao::data(cps, "A_ULTPAGTO"));
                }
            }
        }
    }
    // An almost flat band with no items of its own, there to be the start of the chain built by
    // filho.
    Band& inicio = r.addBand(BandType::Title, 0.1);
    Band* atual = &inicio;
    const auto filho = [&](double altura) -> Band& {
        // Each new band becomes the child of the last one, not of the first, so the optional
        // blocks follow one another in the order they are created and a skipped block leaves no
        // gap.
        Band& b = atual->addChild(altura);
        atual = &b;
        return b;
    };
    if (m_paisagem && comCabecalho && !Bandas.internamento) {
        Band& p = filho(curto ? 21 : 26);
        MemoLinha l{p, 0.5};
        l.par(0, 200, QStringLiteral("Nome:"), 24, memoC("A_NOME"));
        l.par(202, L - 202, QStringLiteral("Reg.:"), 9, memoC("CODIGOPAC"));
        l.y += 5;
        l.par(0, 130, w_TitularRotulo, 24, w_Titular);
        l.par(132, 50, QStringLiteral("Doc. Identidade:"), 26, memoP("IDENTIDADE"));
        l.par(184, 46, QStringLiteral("Dt.Nascimento:"), 24, impressao::data(pac, "NASC"));
        l.par(232, L - 232, QStringLiteral("Idade:"), 11, w_Idade);
        l.y += 5;
        if (MostraEndereco) {
            l.par(0, 200, QStringLiteral("Endereço:"), 24, w_Endereco);
            l.par(202, L - 202, QStringLiteral("Telefone:"), 16, memoP("TELEFONE"));
            l.y += 5;
        }
        if (MostraEndereco) l.par(0, 90, QStringLiteral("Natural:"), 24, memoP("NATURALIDADE"));
        if (MostraCartao) l.par(92, 90, QStringLiteral("Trabalho:"), 16, memoP("TRABALHO1"));
        l.par(184, L - 184, QStringLiteral("Convênio:"), 17, impressao::texto(conv, "A_NOME"));
        if (!curto) {
            l.y += 5;
            l.par(0, 90, w_RegistroRotulo, 24, w_Matricula);
            // Groups 8 and 10 lose the whole rest of this row. For other insurers, company type
            // "4" loses just the card's validity and last payment, while guide and type of
            // attendance stay.
            if (MostraDadosConvenio) {
                l.par(92, 44, QStringLiteral("Guia:"), 9, memoC("A_GUIA"));
                if (MostraCartao) {
                    l.par(138, 44, QStringLiteral("Validade da Carteira:"), 34, impressao::data(cps, "A_VALIDADE"));
                    l.par(184, 40, QStringLiteral("Ultimo Pagto:"), 22, impressao::data(cps, "A_ULTPAGTO"));
                }
                l.par(226, L - 226, QStringLiteral("Tipo de Atendimento:"), 33, memoC("CODIGOPLA"));
            }
        }
        // Fits the band to the rows really printed: the tall form with address ends at y = 20.5
        // and gets 25.5, the short form without address ends at 10.5 and gets 15.5.
        p.height = l.y + 5;
    }
    // The patient's observation: on the first page, under a tall header (on
    // the landscape sheet only for company type "4", in a small band).
    const QString obs = memoP("OBSERVACAO");
    // Portrait needs the tall header and the template's consent; landscape ignores that flag and
    // looks at the company type and the header. The internment block excludes it in both.
    const bool mostraObs =
        !obs.isEmpty() && !Bandas.internamento &&
        (m_paisagem ? tipo4 && comCabecalho : Bandas.observacao && Bandas.cabecalho == fichasmemo::Bandas::Cabecalho::Alto);
    if (mostraObs) {
        Band& o = filho(m_paisagem ? 6 : 10);
        o.autoStretch = true;
        o.addRichText(0, 0.5, L, m_paisagem ? 5 : 9, memoHtml(obs));
    }
    if (Bandas.internamento) {
        Band& i = filho(20);
        MemoLinha l{i, 0.5};
        i.addShape(0, 0, L, 19.5, ShapeType::Rectangle);
        l.par(1, 150, QStringLiteral("Nome:"), 12, memoC("A_NOME"));
        l.par(152, L - 153, QStringLiteral("Reg.:"), 9, memoC("CODIGOPAC"));
        l.y += 5;
        l.par(1, 80, QStringLiteral("Ala:"), 10, w_Ala);
        l.par(82, 70, QStringLiteral("Leito:"), 11, w_Leito);
        l.par(152, L - 153, QStringLiteral("CID:"), 9, memoC("A_CID"));
        l.y += 5;
        // The second "Nome:" of the block is the responsible professional; the first, above, is
        // the patient.
        l.par(1, 130, QStringLiteral("Nome:"), 12, w_Medico);
        l.par(132, L - 133, QStringLiteral("CREMEB:"), 16, cremeb);
        l.y += 5;
        l.par(1, L - 2, QStringLiteral("Idade:"), 12, w_Idade);
    }
    // The template's text, once: under the internment block when that prints it.
    if (!texto.trimmed().isEmpty()) {
        Band& tx = filho(14);
        // The template's text has no fixed length, so 14 mm is just the starting height.
        tx.autoStretch = true;
        tx.addRichText(0, 3, L, 10, memoHtml(texto));
    }
    if (Bandas.assinatura) {
        Band& a = r.addBand(BandType::Summary, Bandas.assinaturaSemAltura ? 10 : 30);
        // The line sits at 20 in the normal band, below the picture that occupies 1 to 19, and the
        // captions end at 28.5 of 30. In the low band it sits at 1 and they end at 9.5 of 10.
        const double base = Bandas.assinaturaSemAltura ? 1 : 20;
        // Alone, the 90 mm line is centred: on a 190 mm body it runs from 50 to 140. With the
        // patient's signature it moves right, leaving 0 to 90 for the patient.
        const double xm = MostraAssinaturaPaciente ? L / 2 + 10 : L / 2 - 45;
        if (!Bandas.assinaturaSemAltura && !semEndereco) {
            const QImage img = memoAssinatura(memoC("MEDRESP").toLongLong());
            // Without a picture the line and names still print, leaving the space above for
            // signing by hand.
            if (!img.isNull()) a.addImage(xm + 15, 1, 60, 18, img);
        }
        a.addShape(xm, base, 90, 0.3, ShapeType::HorizontalLine);
        a.addLabel(xm, base + 0.5, 90, 4, w_Medico, memoVal).setAlign(Align::Center);
        a.addLabel(xm, base + 4.5, 90, 4, w_Conselho, memoVal).setAlign(Align::Center);
        if (MostraAssinaturaPaciente) {
            a.addShape(0, base, 90, 0.3, ShapeType::HorizontalLine);
            a.addLabel(0, base + 0.5, 90, 4, memoC("A_NOME"), memoVal).setAlign(Align::Center);
        }
    }
    if (Bandas.rodape) fichasatend::rodape(r, m_paisagem ? QStringLiteral("Ficha_Memo3") : QStringLiteral("Ficha_Memo2"), w_Atendente);
    return r.layout();
}
