/*
 * Builds the landscape A4 sheet of one nursing prescription and returns it as a laid-out report
 * document. Documento opens the prescription by its key, reads its items, places the bands and
 * then runs the layout. During the layout the hooks of the bands fill members such as the item
 * text, the bed and the author, and the expressions placed on the bands read them back. The marks
 * of the hours are image items shared by the rows and shown or hidden for each one. The user codes
 * met on the rows build up the legend, so it can only be printed after the last item. Both queries
 * stay open until the layout has ended.
 */
#include "nursing/ListaPrescricaoEnf.h"

#include <QtCore/QDate>
#include <QtCore/QTime>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <functional>
#include <vector>

#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/ImprimeSQL.h"
#include "nursing/ImpressoEnf.h"
#include "nursing/PrescricaoEnfRegras.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/ui/Colors.h"

namespace {

// The columns of an item row, in millimetres.
constexpr double kLpeTexto = 96;          // "Nome do Item Prescrito"
constexpr double kLpeDose = 18;           // "Quant./Dose"
constexpr double kLpeFreq = 22;           // "Velocidade Frequência"
// The hour grid starts here: 96 + 18 + 22 = 136 mm from the left edge.
constexpr double kLpeHoras = kLpeTexto + kLpeDose + kLpeFreq;
// 297 mm of paper less the two side margins of 8 mm that Documento sets; a change of margin has to
// be made here too.
constexpr double kLpeLargura = 281;       // landscape A4 less its margins
// Twelve columns share what is left of the width, two slots in each: (281 - 136) / 12 is about
// 12.08 mm, so a slot has some 6.04 mm.
constexpr double kLpePar = (kLpeLargura - kLpeHoras) / 12;
// The side of a mark. It must stay under half a pair's width and under half a row's height, since
// two marks stand side by side and two one above the other.
constexpr double kLpeMarca = 4;
constexpr double kLpeLinha = 10;          // an item row of one text line

QString lpeCampo(db::Query* q, const char* nome) { return impressoenf::campo(q, nome); }

}  // namespace

// Only prepares the two queries, on the same database and transaction; nothing is read until
// Documento runs. Being given this object as parent, they are deleted with it.
TListaPrescricaoEnf::TListaPrescricaoEnf(QObject* parent) : QObject(parent)
{
    TSGBD& s = *SGBD();
    PrescricaoEnf = new db::Query(s.Fatura, s.TransFatura, this);
    // The inner joins make the attendance and its patient compulsory: without either the query is
    // empty and so is the document. The professional and the insurer are outer joins, so their
    // absence only leaves blanks.
    PrescricaoEnf->setSql(QStringList{
        QStringLiteral("SELECT P.INDICE, P.A_MEDICOS, P.CODIGOCPS, P.DATAHORA, P.TRATAMENTO, M.A_NOME AS NOMEPROFISSIONAL, "
                       "PAC.A_NOME AS NOMEPACIENTE, CV.A_NOME AS NOMECONVENIO, PAC.NASC, PAC.MAE, P.USER1, PAC.APELIDO, CV.EMPRESA"),
        QStringLiteral("FROM PRESCRICAOENF P"), QStringLiteral("INNER JOIN CPS1 C ON (C.CODIGOCPS = P.CODIGOCPS)"),
        QStringLiteral("INNER JOIN PACIENTE PAC ON (PAC.CODIGOPAC = C.CODIGOPAC)"),
        QStringLiteral("LEFT JOIN MEDICOS M ON (M.A_MEDICOS = P.A_MEDICOS)"), QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO)"),
        QStringLiteral("WHERE P.INDICE= :INDICE")});
    QString colunas = QStringLiteral("SELECT INDICE, PRESCRICAO, DESCRICAO, DOSE, OBSERVACAO, POSOLOGIA");
    // Adds four columns per slot: scheduled, by whom, checked, by whom. The names come from the
    // same function preenchehorarios reads them with, so the select and the reading cannot drift
    // apart.
    for (const char* prefixo : {"APR", "APRUSER", "CHK", "CHKUSER"})
        for (int n = 0; n < prescricaoenf::kSlots; ++n) colunas += QStringLiteral(", ") + prescricaoenf::coluna(prefixo, n);
    Itens = new db::Query(s.Fatura, s.TransFatura, this);
    Itens->setSql(QStringList{colunas, QStringLiteral("FROM PRESCRICAOENF1"), QStringLiteral("WHERE PRESCRICAO = :INDICE"),
                              QStringLiteral("ORDER BY INDICE")});
}

TListaPrescricaoEnf::~TListaPrescricaoEnf() = default;

// Titles of the twelve hour columns for a day starting at `inicio`. Each joins the titles of two
// neighbouring slots with a dash: column 3 takes slots 6 and 7.
QStringList TListaPrescricaoEnf::titulosPares(int inicio)
{
    QStringList r;
    for (int j = 0; j < 12; ++j)
        r << prescricaoenf::tituloSlot(inicio, 2 * j) + QLatin1Char('-') + prescricaoenf::tituloSlot(inicio, 2 * j + 1);
    return r;
}

// Top left corner of a mark, in millimetres within the item row. Even slots take the left half of
// their pair's column and odd ones the right half; a check goes below the scheduling mark. Slot 5
// is in pair 2, so x = 136 + 2 * 12.08 + 6.04 + 0.6, about 166.8, and y is 0.8 or 5.3. With marks
// of 4 mm the two end at 4.8 and 9.3, inside the 10 mm row.
QPointF TListaPrescricaoEnf::posicaoMarca(int slot, bool checagem)
{
    const int par = slot / 2;
    const double x = kLpeHoras + par * kLpePar + (slot % 2 == 0 ? 1.0 : kLpePar / 2 + 0.6);
    return {x, checagem ? 5.3 : 0.8};
}

// Draws a symbol on a 64 by 64 canvas, which the report scales down to the size of a mark. A type
// other than 0 and 1 gives the ring.
QImage TListaPrescricaoEnf::simbolo(int tipo)
{
    QImage img(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before painting; transparent lets
    // the row's shading show around the strokes.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    switch (tipo) {
    case 0:   // "Aprazado": a dark slash through a square, as written by hand on the sheet
        p.setPen(QPen(QColor(0, 0, 128), 6));
        p.drawRect(8, 8, 48, 48);
        p.drawLine(14, 50, 50, 14);
        break;
    case 1: {   // "Checado": a green tick
        p.setPen(QPen(QColor(0, 128, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tique;
        tique.moveTo(10, 34);
        tique.lineTo(26, 50);
        tique.lineTo(54, 14);
        p.drawPath(tique);
        break;
    }
    default:   // "Rodelado": a ring around the hour
        p.setPen(QPen(QColor(180, 0, 0), 6));
        p.drawEllipse(8, 8, 48, 48);
        break;
    }
    return img;
}

// The ward and bed held at a given moment, as "ward,bed". The attendance number serves as the key
// of the admission, and the descending order with "first 1" keeps just the latest period. A period
// of that same day without an hour counts as already begun.
QString TListaPrescricaoEnf::leitoNoMomento(const QVariant& cps, const QDateTime& quando)
{
    // The latest period begun on an earlier day, or on that day by that time.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT first 1 I.DATA, I.DATAFIM, I.HORAFIM, I.CODIGOINT, I.LEITO, Alas.A_NOME AS ALA, Leitos.A_NOME AS NOMELEITO"),
                         QStringLiteral("FROM INTER4 I"), QStringLiteral("LEFT JOIN ALAS Alas ON (Alas.A_ALA = I.A_ALA)"),
                         QStringLiteral("LEFT JOIN LEITOS Leitos ON (Leitos.LEITO = I.LEITO)"),
                         QStringLiteral("WHERE (I.CODIGOINT = :CODIGOINT) AND (I.DATA < :DIA OR (I.DATA = :DIA2 AND (I.HORA IS NULL OR I.HORA <= :HORA)))"),
                         QStringLiteral("ORDER BY I.DATA DESC, I.HORA DESC")});
    q.setParam(QStringLiteral("CODIGOINT"), cps);
    q.setParam(QStringLiteral("DIA"), quando.date());
    // The day is compared twice in the condition, and each comparison has its own parameter, so
    // both must be set to the same date.
    q.setParam(QStringLiteral("DIA2"), quando.date());
    // The limit is stretched to the end of the minute: for a prescription of 14:30:10, a bed taken
    // at 14:30:40 still counts, one taken at 14:31:00 does not.
    q.setParam(QStringLiteral("HORA"), QTime(quando.time().hour(), quando.time().minute(), 59));
    q.open();
    if (q.isEmpty()) return QStringLiteral("Leito de Observação");
    return lpeCampo(&q, "ALA") + QStringLiteral(",") + lpeCampo(&q, "NOMELEITO");
}

// Adds a user to the printed legend the first time the code turns up. ListaMed remembers the codes
// already listed, so a user who marked twenty slots gets one line and one name lookup. Blank and
// "0" mean no user.
void TListaPrescricaoEnf::legenda(const QString& codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty() || c == QLatin1String("0") || ListaMed.contains(c)) return;
    ListaMed << c;
    ListaEnfermagem += QLatin1Char('\n') + c + QStringLiteral(" - ") + NomeDoUsuario(c);
}

// Resets what the previous sheet left behind and reads the items. The legend, the list of codes
// and the row colour all live in members, so skipping this would carry them into the next
// document.
void TListaPrescricaoEnf::QuickRepBeforePrint()
{
    ListaMed.clear();
    ListaEnfermagem = QStringLiteral("Cód. Aprazador\n") + QString(53, QLatin1Char('-'));
    if (!PrescricaoEnf->active()) PrescricaoEnf->open();
    Itens->close();
    // The key is copied from the prescription's own query, which keeps header and items on the
    // same prescription. Closing first makes the open below read again with the new key.
    Itens->setParam(QStringLiteral("INDICE"), PrescricaoEnf->param(QStringLiteral("INDICE")));
    Itens->open();
    m_inicio = prescricaoenf::inicioDoDia();
    const QStringList pares = titulosPares(m_inicio);
    for (int j = 0; j < 12; ++j) m_titulo[j] = pares[j];
    // The first item row is to be white; the hook of the detail band flips this after each row.
    m_cinza = false;
}

// Looks up the bed at the date and time of the prescription, not at the time of printing, so a
// reprint after a transfer still asks for the bed of that moment.
void TListaPrescricaoEnf::CorpoBeforePrint()
{
    w_Leito = leitoNoMomento(PrescricaoEnf->fieldByName(QStringLiteral("CODIGOCPS"))->value(),
                             PrescricaoEnf->fieldByName(QStringLiteral("DATAHORA"))->asDateTime());
}

// Prepares the current item before its row is laid out: description and observation joined by a
// comma, or the description alone when there is no observation, then the marks.
void TListaPrescricaoEnf::BandaItensBeforePrint()
{
    m_textoItem = lpeCampo(Itens, "DESCRICAO");
    if (const QString obs = lpeCampo(Itens, "OBSERVACAO"); !obs.isEmpty()) m_textoItem += QStringLiteral(", ") + obs;
    preenchehorarios();
}

// Shows the marks of the current item and gathers their users for the legend. Users are therefore
// listed in the order met: row by row, slot by slot, who scheduled before who checked.
void TListaPrescricaoEnf::preenchehorarios()
{
    for (int n = 0; n < prescricaoenf::kSlots; ++n) {
        // The same image items serve every row, so both are hidden first; otherwise a mark of the
        // previous item would remain on this one.
        img_[n]->visible = false;
        ximg_[n]->visible = false;
        // Only "S" counts as marked; null or another value leaves the slot empty. The pointer into
        // the temporary byte array is good only until the end of this full expression, so it must
        // not be stored in a variable.
        if (lpeCampo(Itens, prescricaoenf::coluna("APR", n).toLatin1().constData()) == QLatin1String("S")) {
            img_[n]->visible = true;
            legenda(lpeCampo(Itens, prescricaoenf::coluna("APRUSER", n).toLatin1().constData()));
        }
        if (lpeCampo(Itens, prescricaoenf::coluna("CHK", n).toLatin1().constData()) == QLatin1String("S")) {
            ximg_[n]->visible = true;
            legenda(lpeCampo(Itens, prescricaoenf::coluna("CHKUSER", n).toLatin1().constData()));
        }
    }
}

// Loads the author of the prescription, the user in USER1, and the signature image. Everything is
// cleared first because the early returns below leave the members as they are, and a former author
// must not sign this sheet.
void TListaPrescricaoEnf::QRBand2BeforePrint()
{
    m_nome.clear();
    m_coren.clear();
    m_funcao.clear();
    m_assinatura = QImage();
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("SELECT A_NOME, MATRICULA, FUNCAO, MEDICO, UF FROM USUARIOS WHERE CODIGO = :CODIGO"));
    u.setParam(QStringLiteral("CODIGO"), PrescricaoEnf->fieldByName(QStringLiteral("USER1"))->asInteger());
    u.open();
    if (u.isEmpty()) return;
    m_nome = lpeCampo(&u, "A_NOME");
    // The registration line needs a number; the state alone prints nothing. Number 123 with SP
    // gives "Coren: 123/UF:SP".
    if (const QString m = lpeCampo(&u, "MATRICULA"); !m.isEmpty()) m_coren = QStringLiteral("Coren: ") + m + QStringLiteral("/UF:") + lpeCampo(&u, "UF");
    if (const QString f = lpeCampo(&u, "FUNCAO"); !f.isEmpty()) m_funcao = QStringLiteral("Função: ") + f;
    TSGBD* s = SGBD();
    // The images are in a database of their own, which may not be configured; the name is then
    // printed without a signature.
    if (!s->Imagens || s->Imagens->databaseName().trimmed().isEmpty()) return;
    db::Query imag(s->Imagens, s->TransImagens);
    imag.setSql(QStringList{QStringLiteral("select IMAGEM, NOME, USER1 from IMAGENS"), QStringLiteral("where TIPO = :Tipo and NOME = :NOME "),
                            QStringLiteral("ORDER BY CODIGO"), QStringLiteral("ASC")});
    // The signature is filed under the professional's code, not the user's: MEDICO 12 is searched
    // as "medicos12".
    imag.setParam(QStringLiteral("Tipo"), QStringLiteral("medicos") + lpeCampo(&u, "MEDICO"));
    imag.setParam(QStringLiteral("NOME"), QStringLiteral("RUBRICA"));
    imag.open();
    // Data that Qt cannot decode gives a null image, which the summary band treats like no
    // signature at all.
    if (!imag.isEmpty() && !imag.field(0)->isNull()) m_assinatura = QImage::fromData(imag.field(0)->value().toByteArray());
}

void TListaPrescricaoEnf::QuickRepAfterPrint()
{
    Itens->close();
    PrescricaoEnf->close();
}

// Makes the sheet of the prescription `indice`; an unknown key gives an empty document. The steps
// depend on each other: open, prepare, place the bands, lay out, close.
report::Document TListaPrescricaoEnf::Documento(qint64 indice)
{
    using namespace report;
    PrescricaoEnf->close();
    PrescricaoEnf->setParam(QStringLiteral("INDICE"), indice);
    PrescricaoEnf->open();
    if (PrescricaoEnf->isEmpty()) {
        PrescricaoEnf->close();
        return {};
    }
    // Needs the prescription open with its key set, and must come before the layout, which reads
    // the items and column titles prepared here.
    QuickRepBeforePrint();
    // The company the attendance's insurer names heads the sheet; else the current one.
    QString empresa = lpeCampo(PrescricaoEnf, "EMPRESA");
    if (empresa.isEmpty() || empresa == QLatin1String("0")) empresa = lpeCampo(DadosEmpresa()->Empresas, "CODIGO");
    const relsql::Empresa e = relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa);
    {
        db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
        c.setSql(QStringLiteral("SELECT CORRELATORIO FROM EMPRESAS WHERE CODIGO = :CODIGO"));
        c.setParam(QStringLiteral("CODIGO"), empresa.toInt());
        c.open();
        // Stays false when the company has no row or its colour is blank or not a number, and the
        // footer is then light grey. A stored 0 does parse and is used as a colour.
        bool ok = false;
        const quint32 n = c.isEmpty() ? 0 : lpeCampo(&c, "CORRELATORIO").toUInt(&ok);
        m_corRodape = ok ? ui::colorFromNumber(n) : QColor(220, 220, 220);
    }

    // The report is kept in a member and replaced at each call. The image pointers in img_ and
    // ximg_ refer to items of this report, so they hold only until the next call replaces it.
    m_relatorio = std::make_unique<Report>();
    Report& r = *m_relatorio;
    r.title = QStringLiteral("Prescrição de Enfermagem");
    r.setPage(Paper::A4, Orientation::Landscape, {8, 8, 8, 8});
    // The detail band repeats once per row of this query.
    r.setDataSet(Itens);
    const double L = kLpeLargura;
    const Font rotulo(QStringLiteral("Arial"), 8, true);
    const Font valor(QStringLiteral("Arial"), 8);
    const Font pequena(QStringLiteral("Arial"), 7);
    db::Query* p = PrescricaoEnf;

    Band& cab = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 8);
    relsql::cabecalhoEmpresa(cab, L, e, QStringLiteral("E-mail..:"));
    const double yt = relsql::kAlturaCabecalhoEmpresa;
    cab.addLabel(0, yt, L, 7, QStringLiteral("Prescrição de Enfermagem"), Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
    cab.addLabel(L - 45, yt + 1, 20, 5, QStringLiteral("Prescrição:"), rotulo);
    cab.addLabel(L - 25, yt + 1, 25, 5, lpeCampo(p, "INDICE"), Font(QStringLiteral("Arial"), 10, true));

    // The patient block, once.
    Band& corpo = r.addBand(BandType::Title, 14);
    // Runs before the block is laid out, so that the bed is known when its expression is
    // evaluated.
    corpo.beforePrint = [this](Band&) {
        CorpoBeforePrint();
        return true;
    };
    // Places a bold caption and, right after it, its value. The value is passed as a function,
    // evaluated at layout. Captions and values are placed by hand in millimetres, so a wider one
    // must be checked against its neighbour: the name ends at 122 and the birth date starts at
    // 125.
    const auto par = [&corpo, &rotulo, &valor](double x, double y, double wr, double wv, const QString& r, std::function<QString()> v) {
        corpo.addLabel(x, y, wr, 4.5, r, rotulo);
        corpo.addExpression(x + wr, y, wv, 4.5, std::move(v)).font = valor;
    };
    par(0, 0.5, 12, 110, QStringLiteral("Nome:"), [p] { return lpeCampo(p, "NOMEPACIENTE"); });
    // A missing birth date prints as blank.
    par(125, 0.5, 11, 22, QStringLiteral("Nasc:"), [p] {
        db::Field* f = p->findField(QStringLiteral("NASC"));
        return f && !f->isNull() ? f->asDateTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });
    par(160, 0.5, 10, 111, QStringLiteral("Mãe.:"), [p] { return lpeCampo(p, "MAE"); });
    par(0, 5, 17, 80, QStringLiteral("Convenio:"), [p] { return lpeCampo(p, "NOMECONVENIO"); });
    par(100, 5, 22, 20, QStringLiteral("Atendimento:"), [p] { return lpeCampo(p, "CODIGOCPS"); });
    par(145, 5, 10, 32, QStringLiteral("Data:"), [p] {
        return p->fieldByName(QStringLiteral("DATAHORA"))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    });
    // An expression and not a label: w_Leito is filled only during the layout, and a label would
    // take the value it has now.
    par(190, 5, 18, 73, QStringLiteral("Ala/Leito:"), [this] { return w_Leito; });
    corpo.addExpression(0, 9.5, L, 4.5, [p] {
        const QString social = lpeCampo(p, "APELIDO");
        return social.isEmpty() ? QString() : QStringLiteral("Nome Social: ") + social;
    }).font = rotulo;

    // The titles of the columns, sky blue.
    const QColor azul(135, 206, 235);
    Band& titulos = r.addBand(BandType::ColumnHeader, 10);
    titulos.addShape(0, 0, L, 10, ShapeType::Rectangle).background = azul;
    titulos.addLabel(1, 2.5, kLpeTexto - 2, 5, QStringLiteral("Nome do Item Prescrito"), rotulo);
    titulos.addLabel(kLpeTexto, 2.5, kLpeDose, 5, QStringLiteral("Quant./Dose"), rotulo).align = Align::Center;
    titulos.addMemo(kLpeTexto + kLpeDose, 1, kLpeFreq, 8, QStringLiteral("Velocidade Frequência")).setFont(rotulo).align = Align::Center;
    titulos.addLabel(kLpeHoras, 0.5, L - kLpeHoras, 4.5, QStringLiteral("APRAZAMENTO"), rotulo).align = Align::Center;
    for (int j = 0; j < 12; ++j) {
        const double x = kLpeHoras + j * kLpePar;
        titulos.addExpression(x, 5, kLpePar, 4.5, [this, j] { return m_titulo[j]; }).setFont(pequena).align = Align::Center;
        // The first line runs the full height and parts the hour grid from the columns on its
        // left; the others start at 5 mm, below the heading that spans the twelve pairs.
        titulos.addShape(x, j == 0 ? 0 : 5, 0.1, j == 0 ? 10 : 5, ShapeType::VerticalLine);
    }
    titulos.addShape(kLpeTexto, 0, 0.1, 10, ShapeType::VerticalLine);
    titulos.addShape(kLpeTexto + kLpeDose, 0, 0.1, 10, ShapeType::VerticalLine);
    titulos.addShape(kLpeHoras, 5, L - kLpeHoras, 0.1, ShapeType::HorizontalLine);

    // One row per item: its text grows the row; the marks of each slot pair.
    Band& det = r.addBand(BandType::Detail, kLpeLinha);
    det.autoStretch = true;
    const QColor cinza = ui::colorFromNumber(15658734);
    // The items that carry the row's background, so that the hook can recolour the whole row in
    // one loop.
    std::vector<Item*> fundo;
    Item& texto = det.addMemo(0.5, 0.5, kLpeTexto - 1, kLpeLinha - 1, [this] { return m_textoItem; });
    texto.font = valor;
    fundo.push_back(&texto);
    fundo.push_back(&det.addExpression(kLpeTexto, 0.5, kLpeDose, kLpeLinha - 1, [this] { return lpeCampo(Itens, "DOSE"); })
                         .setFont(valor)
                         .setAlign(Align::Center));
    fundo.push_back(&det.addExpression(kLpeTexto + kLpeDose, 0.5, kLpeFreq, kLpeLinha - 1, [this] { return lpeCampo(Itens, "POSOLOGIA"); })
                         .setFont(valor)
                         .setAlign(Align::Center));
    for (int j = 0; j < 12; ++j) {
        // An empty label behind each pair gives the hour cells something to shade. It begins 0.1
        // mm in, leaving the dividing line uncovered.
        Item& f = det.addLabel(kLpeHoras + j * kLpePar + 0.1, 0, kLpePar - 0.1, kLpeLinha, QString());
        fundo.push_back(&f);
        det.addShape(kLpeHoras + j * kLpePar, 0, 0.1, kLpeLinha, ShapeType::VerticalLine);
    }
    const QImage aprazado = simbolo(0), checado = simbolo(1);
    for (int n = 0; n < prescricaoenf::kSlots; ++n) {
        const QPointF a = posicaoMarca(n, false), c = posicaoMarca(n, true);
        // The pointers are kept so that preenchehorarios can switch each mark for each row; the
        // positions are fixed once here.
        img_[n] = &det.addImage(a.x(), a.y(), kLpeMarca, kLpeMarca, aprazado);
        ximg_[n] = &det.addImage(c.x(), c.y(), kLpeMarca, kLpeMarca, checado);
    }
    det.addShape(kLpeTexto, 0, 0.1, kLpeLinha, ShapeType::VerticalLine);
    det.addShape(kLpeTexto + kLpeDose, 0, 0.1, kLpeLinha, ShapeType::VerticalLine);
    det.addShape(0, kLpeLinha - 0.1, L, 0.1, ShapeType::HorizontalLine);
    // The list is captured by copy because the hook belongs to the report, which outlives this
    // function's local variables. The items it points to belong to the same report.
    det.beforePrint = [this, fundo, cinza](Band&) {
        BandaItensBeforePrint();
        // Rows alternate white and light grey, the first white.
        const QColor cor = m_cinza ? cinza : QColor(Qt::white);
        m_cinza = !m_cinza;
        for (Item* i : fundo) i->background = cor;
        return true;
    };

    // The legend of the symbols and of the users, and the author.
    Band& soma = r.addBand(BandType::Summary, 34);
    soma.autoStretch = true;
    const char* nomes[] = {"Aprazado", "Checado", "Rodelado"};
    // The names must follow the type numbers of simbolo, since the same index picks both. Each
    // pair takes 30 mm, so the symbols stand at 2, 32 and 62.
    for (int i = 0; i < 3; ++i) {
        soma.addImage(2 + i * 30, 2, kLpeMarca, kLpeMarca, simbolo(i));
        soma.addLabel(7 + i * 30, 2, 22, 4.5, QLatin1String(nomes[i]), valor);
    }
    // Evaluated in the summary, after the last item, when the legend holds the users of all rows.
    // A long list grows the memo, and the band stretches with it.
    soma.addMemo(2, 9, 110, 20, [this] { return ListaEnfermagem; }).font = Font(QStringLiteral("Courier New"), 7);
    // Placed empty, because the signature is not read until the hook of this band runs.
    ImageItem* rubrica = &soma.addImage(170, 1, 60, 16, QImage());
    soma.addShape(160, 18, 80, 0.1, ShapeType::HorizontalLine);
    soma.addExpression(160, 18.5, 80, 4.5, [this] { return m_nome; }).setFont(rotulo).align = Align::Center;
    soma.addExpression(160, 23, 80, 4.5, [this] { return m_funcao; }).setFont(valor).align = Align::Center;
    soma.addExpression(160, 27.5, 80, 4.5, [this] { return m_coren; }).setFont(valor).align = Align::Center;
    soma.beforePrint = [this, rubrica](Band&) {
        QRBand2BeforePrint();
        rubrica->image = m_assinatura;
        // Without a signature the item is hidden, leaving the line free to be signed by hand.
        rubrica->visible = !m_assinatura.isNull();
        return true;
    };

    Band& rod = r.addBand(BandType::PageFooter, 8);
    rod.addShape(0, 0.5, L, 7, ShapeType::Rectangle).background = m_corRodape;
    if (dataHoraNoRodape) {
        rod.addSystemData(1, 1, 30, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
        rod.addSystemData(32, 1, 28, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    }
    rod.addLabel(1, 4.3, 20, 3, QStringLiteral("Brenvoldt"), Font(QStringLiteral("Arial"), 6, true));
    rod.addLabel(21, 4.3, 50, 3, QStringLiteral("www.brenvoldt.com.br"), Font(QStringLiteral("Arial"), 6));
    rod.addSystemData(100, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rod.addLabel(140, 1, 90, 4, NomeUsuarioLogado(), pequena);
    rod.addLabel(L - 41, 4.3, 40, 3, QStringLiteral("ListaPrescricaoEnf"), Font(QStringLiteral("Arial"), 5)).align = Align::Right;

    // The hooks and expressions run inside this call and read the two queries, so these may be
    // closed only afterwards.
    Document doc = r.layout();
    QuickRepAfterPrint();
    return doc;
}
