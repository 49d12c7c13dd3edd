/*
 * Lays out printable documents from the internal mail in CARTA: one message in full, or the
 * messages a user sent or received in a period. Each builder runs its query, has
 * listasacesso::moldura set up the common frame and return the usable width, adds its bands and
 * returns the laid-out document. The two lists share one function, where a flag picks the joined
 * user, the titles and the colouring. Their expressions read the query's current row during
 * layout(), so the query must stay open and in scope until that call returns.
 */
#include "administration/ImprimeEmail.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QTextDocument>
#include <memory>

#include "administration/ListasAcesso.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace {

using report::Font;

// Gives an empty string for a closed, empty or finished query, a missing field or a NULL, so the
// bands can use it without tests of their own. With `formato` the field is read as a date and
// time; otherwise its text is trimmed.
QString emailCampo(db::Query& q, const char* nome, const char* formato = nullptr)
{
    if (!q.active() || q.isEmpty() || q.eof()) return {};
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    if (!f || f->isNull()) return {};
    if (formato) return f->asDateTime().toString(QString::fromLatin1(formato));
    return f->asString().trimmed();
}

// The mail prints' frame: a taller header, the company's name uncoloured,
// and either the whole footer band or only the user's name in the colour.
listasacesso::Moldura molduraEmail(bool rodapeColorido)
{
    listasacesso::Moldura m;
    m.alturaTitulo = 14;
    m.rodapeColorido = rodapeColorido;
    // The two flags are opposites, so exactly one of the footer band and the user's name takes the
    // colour.
    m.usuarioColorido = !rodapeColorido;
    m.empresaColorida = false;
    return m;
}

report::Document emailLista(bool enviados, int usuario, const QDate& de, const QDate& ate)
{
    using namespace report;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    QStringList sql;
    // Each list joins the other party: the recipient for mail sent, the sender for mail received.
    // The LEFT JOIN keeps messages whose user is no longer registered, with the name left blank.
    if (enviados)
        sql << QStringLiteral("SELECT CARTA.INDICE, Carta.ASSUNTO, Carta.DATA1, Carta.DE, Carta.PARA, Carta.MENSAGEM, Usuarios.A_NOME")
            << QStringLiteral("FROM CARTA Carta") << QStringLiteral("LEFT JOIN USUARIOS Usuarios ON ( USUARIOS.CODIGO = Carta.PARA)")
            << QStringLiteral("WHERE Carta.DE = :USUARIO");
    else
        sql << QStringLiteral("SELECT CARTA.INDICE, Carta.ASSUNTO, Carta.DATA1, Usuarios2.a_nome as remetente, Carta.DE, Carta.PARA, "
                              "Carta.MENSAGEM")
            << QStringLiteral("FROM CARTA Carta") << QStringLiteral("LEFT JOIN USUARIOS Usuarios2 ON ( USUARIOS2.CODIGO = Carta.de)")
            << QStringLiteral("WHERE Carta.PARA = :USUARIO");
    sql << QStringLiteral("AND Carta.DATA1 >= :INICIO AND Carta.DATA1 < :FIM") << QStringLiteral("ORDER BY Carta.DATA1") << QStringLiteral("DESC");
    q.setSql(sql);
    q.setParam(QStringLiteral("USUARIO"), usuario);
    q.setParam(QStringLiteral("INICIO"), QDateTime(de, QTime(0, 0)));
    // The whole last day: up to the start of the next.
    q.setParam(QStringLiteral("FIM"), QDateTime(ate.addDays(1), QTime(0, 0)));
    q.open();

    Report r;
    const QColor cor = relsql::corRelatorio(*s->Fatura, *s->TransFatura);
    // Set by moldura to the title band, so that the period can be added below the company's
    // header.
    Band* topo = nullptr;
    // The sent list colours the footer band; the received list only the user's name.
    const double L = listasacesso::moldura(r, enviados ? QStringLiteral("Lista E-mails Enviados") : QStringLiteral("Lista E-mails Recebidos"),
                                           Orientation::Landscape, enviados ? QStringLiteral("xLista_enviados") : QStringLiteral("xLista_recebidos"),
                                           cor, molduraEmail(enviados), &topo);
    const Font negrito(QStringLiteral("Arial"), 9, true), normal(QStringLiteral("Arial"), 9);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    topo->addLabel(0, relsql::kAlturaCabecalhoEmpresa + 7, L, 6,
                   QStringLiteral("Data: de ") + de.toString(formato) + QStringLiteral(" até ") + ate.toString(formato), normal)
        .setAlign(Align::Center);

    Band& titulos = r.addBand(BandType::ColumnHeader, 6);
    titulos.addLabel(0, 0.5, 20, 5, QStringLiteral("Indice"), negrito);
    titulos.addLabel(20, 0.5, 90, 5, enviados ? QStringLiteral("Destinatário") : QStringLiteral("Remetente"), negrito);
    titulos.addLabel(110, 0.5, 40, 5, QStringLiteral("Data"), negrito);

    r.setDataSet(&q);
    // These names must match the fields of the query chosen above: REMETENTE exists only in the
    // received list, while the sent one has A_NOME.
    const char* outro = enviados ? "A_NOME" : "REMETENTE";
    const char* codigoOutro = enviados ? "PARA" : "DE";
    // Grouping by INDICE opens a new header for each message, which puts its subject on a line
    // above the details.
    Band& grupo = r.addGroupHeader(6, QStringLiteral("INDICE"));
    grupo.addLabel(0, 0.5, 20, 5, QStringLiteral("Assunto"), negrito);
    grupo.addExpression(20, 0.5, L - 20, 5, [&q] { return emailCampo(q, "ASSUNTO"); }).font = negrito;
    Band& det = r.addBand(BandType::Detail, 10);
    // The band holds one line of 5 and a memo that starts at 5 with height 5; stretching lets a
    // longer message push it beyond 10.
    det.autoStretch = true;
    det.addExpression(0, 0, 20, 5, [&q] { return emailCampo(q, "INDICE"); }).font = normal;
    det.addExpression(20, 0, 90, 5, [&q, outro] { return emailCampo(q, outro); }).font = normal;
    det.addExpression(110, 0, 40, 5, [&q] { return emailCampo(q, "DATA1", "dd/MM/yyyy hh:mm"); }).font = normal;
    det.addExpression(L - 20, 0, 20, 5, [&q, codigoOutro] { return emailCampo(q, codigoOutro); }).font = normal;
    // The list reduces every body to plain text, whereas TImprimeEmail keeps the formatting of
    // rich text.
    det.addMemo(20, 5, L - 40, 5, [&q] { return text::plainTextOf(emailCampo(q, "MENSAGEM")); }).font = normal;
    // Counted as the lines print, so the total is what the pages show.
    auto contados = std::make_shared<int>(0);
    // Returning true lets the band print; the count goes up just before that.
    det.beforePrint = [contados](Band&) {
        ++*contados;
        return true;
    };
    Band& fim = r.addBand(BandType::Summary, 8);
    // The figure beside this label is the number of messages, not an amount.
    fim.addLabel(0, 1, 30, 5, QStringLiteral("Valor Total:"), negrito);
    // An expression is needed here because the counter is still 0 while the bands are being built;
    // it is read when the summary prints, after the details.
    fim.addExpression(30, 1, 30, 5, [contados] { return QString::number(*contados); }).font = negrito;
    return r.layout();
}

}  // namespace

namespace imprimeemail {

// Prints the single message with key `indice`. An unknown key gives an empty document with no
// pages laid out, which the caller has to expect.
report::Document TImprimeEmail(int indice)
{
    using namespace report;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    // USUARIOS is joined twice, once for each party, and the aliases REMETENTE and DESTINATARIO
    // keep the two A_NOME fields apart.
    q.setSql(QStringList{QStringLiteral("SELECT Carta.DE, Usuarios.A_NOME AS REMETENTE, Carta.PARA, Usuarios1.A_NOME AS DESTINATARIO, "
                                        "CARTA.INDICE, Carta.ASSUNTO, Carta.DATA1, Carta.Mensagem"),
                         QStringLiteral("FROM CARTA Carta"), QStringLiteral("LEFT JOIN USUARIOS Usuarios1 ON ( Carta.PARA = USUARIOS1.CODIGO )"),
                         QStringLiteral("LEFT JOIN USUARIOS Usuarios  ON ( Carta.DE = USUARIOS.CODIGO)"),
                         QStringLiteral("WHERE  Carta.INDICE = :INDICE")});
    q.setParam(QStringLiteral("INDICE"), indice);
    q.open();
    if (q.isEmpty()) return {};

    Report r;
    const QColor cor = relsql::corRelatorio(*s->Fatura, *s->TransFatura);
    const double L = listasacesso::moldura(r, QStringLiteral("EMAIL INTERNO"), Orientation::Portrait, QStringLiteral("xImprimeEmail"), cor,
                                           molduraEmail(true));
    const Font negrito(QStringLiteral("Arial"), 10, true), normal(QStringLiteral("Arial"), 10);
    r.setDataSet(&q);
    // The body starts at 32 with height 8, which fills the band's 40 exactly; longer messages
    // depend on the stretching.
    Band& det = r.addBand(BandType::Detail, 40);
    det.autoStretch = true;
    // With only one row the values can be read now as fixed text, instead of through expressions
    // as in the lists. The lines are 6 apart, each 5 high.
    const struct {
        double y;
        const char* rotulo;
        QString valor;
    } linhas[] = {{0, "De........:", emailCampo(q, "REMETENTE")},
                  {6, "Para.....:", emailCampo(q, "DESTINATARIO")},
                  {12, "Data:", emailCampo(q, "DATA1", "dd/MM/yyyy")},
                  {18, "Assunto:", emailCampo(q, "ASSUNTO")}};
    for (const auto& l : linhas) {
        det.addLabel(0, l.y, 25, 5, QString::fromUtf8(l.rotulo), negrito);
        det.addLabel(25, l.y, L - 25, 5, l.valor, normal);
    }
    det.addLabel(0, 26, L, 5, QStringLiteral("Mensagem"), negrito);
    const QString corpo = emailCampo(q, "MENSAGEM");
    // A body stored as rich text prints with its formatting; plain text keeps its lines.
    if (text::isRtf(corpo))
        {
        QTextDocument doc;
        text::rtfToDocument(corpo, &doc);
        det.addRichText(0, 32, L, 8, doc);
    }
    else
        det.addMemo(0, 32, L, 8, corpo).font = normal;
    return r.layout();
}

// Both days are included, so passing the same date twice lists the messages of that one day,
// newest first.
report::Document TLista_recebidos(int usuario, const QDate& de, const QDate& ate) { return emailLista(false, usuario, de, ate); }

report::Document TLista_enviados(int usuario, const QDate& de, const QDate& ate) { return emailLista(true, usuario, de, ate); }

}  // namespace imprimeemail
