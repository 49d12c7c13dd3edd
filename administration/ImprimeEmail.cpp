#include "administration/ImprimeEmail.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QTextDocument>
#include <memory>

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

QString emailCampo(db::Query& q, const char* nome, const char* formato = nullptr)
{
    if (!q.active() || q.isEmpty() || q.eof()) return {};
    const db::Field* f = q.findField(QString::fromLatin1(nome));
    if (!f || f->isNull()) return {};
    if (formato) return f->asDateTime().toString(QString::fromLatin1(formato));
    return f->asString().trimmed();
}

// Company header and title on top; time, date, page, the logged user's
// name and the form's identifier at the foot. Returns the body's width.
double emailMoldura(report::Report& r, const QString& titulo, report::Orientation orientacao, const QString& identificador,
                    const QColor& cor, bool rodapeColorido, report::Band** cabecalho)
{
    using namespace report;
    r.title = titulo;
    r.setPage(Paper::A4, orientacao, {10, 10, 10, 10});
    const double largura = orientacao == Orientation::Portrait ? 190 : 277;
    TSGBD* s = SGBD();
    const relsql::Empresa empresa = relsql::leEmpresa(*s->Fatura, *s->TransFatura);
    Band& topo = r.addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 14);
    relsql::cabecalhoEmpresa(topo, largura, empresa, QStringLiteral("E-mail..:"));
    topo.addLabel(0, relsql::kAlturaCabecalhoEmpresa, largura, 7, titulo, Font(QStringLiteral("Arial"), 12, true)).setAlign(Align::Center);
    if (cabecalho) *cabecalho = &topo;
    Band& rodape = r.addBand(BandType::PageFooter, 10);
    const Font pequena(QStringLiteral("Arial"), 7);
    // The sent list and the single message colour the footer band; the
    // received list only the user's name.
    if (rodapeColorido) rodape.addShape(0, 0, largura, 10, ShapeType::Rectangle, 0).background = cor;
    rodape.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine).color = cor;
    rodape.addSystemData(0, 1, 30, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(30, 1, 35, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(65, 1, 30, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    Item& usuario = rodape.addLabel(95, 1, largura - 125, 4, NomeUsuarioLogado(), pequena);
    rodape.addLabel(largura - 30, 1, 30, 4, identificador, pequena).setAlign(Align::Right);
    rodape.addLabel(0, 5, largura, 4, empresa.razaoSocial, pequena);
    if (!rodapeColorido) usuario.color = cor;
    return largura;
}

report::Document emailLista(bool enviados, int usuario, const QDate& de, const QDate& ate)
{
    using namespace report;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
    QStringList sql;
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
    Band* topo = nullptr;
    const double L = emailMoldura(r, enviados ? QStringLiteral("Lista E-mails Enviados") : QStringLiteral("Lista E-mails Recebidos"),
                                  Orientation::Landscape, enviados ? QStringLiteral("xLista_enviados") : QStringLiteral("xLista_recebidos"),
                                  cor, enviados, &topo);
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
    const char* outro = enviados ? "A_NOME" : "REMETENTE";
    const char* codigoOutro = enviados ? "PARA" : "DE";
    Band& grupo = r.addGroupHeader(6, QStringLiteral("INDICE"));
    grupo.addLabel(0, 0.5, 20, 5, QStringLiteral("Assunto"), negrito);
    grupo.addExpression(20, 0.5, L - 20, 5, [&q] { return emailCampo(q, "ASSUNTO"); }).font = negrito;
    Band& det = r.addBand(BandType::Detail, 10);
    det.autoStretch = true;
    det.addExpression(0, 0, 20, 5, [&q] { return emailCampo(q, "INDICE"); }).font = normal;
    det.addExpression(20, 0, 90, 5, [&q, outro] { return emailCampo(q, outro); }).font = normal;
    det.addExpression(110, 0, 40, 5, [&q] { return emailCampo(q, "DATA1", "dd/MM/yyyy hh:mm"); }).font = normal;
    det.addExpression(L - 20, 0, 20, 5, [&q, codigoOutro] { return emailCampo(q, codigoOutro); }).font = normal;
    det.addMemo(20, 5, L - 40, 5, [&q] { return text::plainTextOf(emailCampo(q, "MENSAGEM")); }).font = normal;
    // Counted as the lines print, so the total is what the pages show.
    auto contados = std::make_shared<int>(0);
    det.beforePrint = [contados](Band&) {
        ++*contados;
        return true;
    };
    Band& fim = r.addBand(BandType::Summary, 8);
    fim.addLabel(0, 1, 30, 5, QStringLiteral("Valor Total:"), negrito);
    fim.addExpression(30, 1, 30, 5, [contados] { return QString::number(*contados); }).font = negrito;
    return r.layout();
}

}  // namespace

namespace imprimeemail {

report::Document TImprimeEmail(int indice)
{
    using namespace report;
    TSGBD* s = SGBD();
    db::Query q(s->Fatura, s->TransFatura);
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
    const double L = emailMoldura(r, QStringLiteral("EMAIL INTERNO"), Orientation::Portrait, QStringLiteral("xImprimeEmail"), cor, true, nullptr);
    const Font negrito(QStringLiteral("Arial"), 10, true), normal(QStringLiteral("Arial"), 10);
    r.setDataSet(&q);
    Band& det = r.addBand(BandType::Detail, 40);
    det.autoStretch = true;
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

report::Document TLista_recebidos(int usuario, const QDate& de, const QDate& ate) { return emailLista(false, usuario, de, ate); }

report::Document TLista_enviados(int usuario, const QDate& de, const QDate& ate) { return emailLista(true, usuario, de, ate); }

}  // namespace imprimeemail
