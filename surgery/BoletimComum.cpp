/*
 * Turns a surgical bulletin's stored codes, times and texts into printable words, and draws the
 * frame its reports share. The code-to-word functions answer an unknown code with an empty string,
 * save the billing kind, which has a default. Each reader runs its own query on the connection and
 * transaction of SGBD() and gives back a default struct or an empty string when no row is found.
 * The bulletin query belongs to the caller: the lines of sqlNotaSala go in first, then porBoletim
 * or porAtendimento swaps the WHERE line by its position. The drawing functions add items to the
 * band or report passed in.
 */
#include "surgery/BoletimComum.h"

#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"

namespace boletim {

QString tipoCirurgia(const QString& tipo)
{
    if (tipo == QLatin1String("1")) return QStringLiteral("Eletivo");
    if (tipo == QLatin1String("2")) return QStringLiteral("Emergência");
    return {};
}

QString anestesiaCirurgiao(const QString& tipo)
{
    // The code is the position counted from 1, so the order of the names is part of the rule: "3"
    // reads nomes[2], "Bloqueio com Sedação". A new name needs the bound 6 below raised with it.
    static const char* const nomes[] = {"Geral", "Geral com Bloqueio", "Bloqueio com Sedação", "Bloqueio", "Local", "Outros"};
    bool ok = false;
    const int n = tipo.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 6 ? QString::fromUtf8(nomes[n - 1]) : QString();
}

QString anestesiaAnestesista(const QString& tipo)
{
    static const char* const nomes[] = {"Geral", "Geral c/Bloqueio", "Bloqueio c/Sedação", "Bloqueio", "Local", "Outros"};
    // Only the first character counts, unlike anestesiaCirurgiao, which reads the whole trimmed
    // number: "12" gives "Geral" here and nothing there, while " 3" gives nothing here and a name
    // there. An empty text becomes the null character, which fails the range test.
    const QChar c = tipo.isEmpty() ? QChar() : tipo.at(0);
    return c >= QLatin1Char('1') && c <= QLatin1Char('6') ? QString::fromUtf8(nomes[c.unicode() - '1']) : QString();
}

QString potencialCirurgico(const QVariant& estado)
{
    static const char* const nomes[] = {"Limpa", "Potencialmente Contaminada", "Contaminada", "Infectada"};
    bool ok = false;
    // This code starts at 0, so a failed conversion, which also yields 0, would print "Limpa" if
    // ok were not tested. For a null value toInt is never called and ok stays false.
    const int n = estado.isNull() ? -1 : estado.toString().trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? QString::fromLatin1(nomes[n]) : QString();
}

QString tipoCobranca(const QString& tipo)
{
    // The comparison is exact after trimming: a lower-case "c" falls to the hospital text too.
    return tipo.trimmed() == QLatin1String("C") ? QStringLiteral("TipoCobrança: Cooperativa") : QStringLiteral("TipoCobrança: Hospital");
}

QString duracao(const QDateTime& inicio, const QDateTime& fim)
{
    if (!inicio.isValid() || !fim.isValid()) return {};
    qint64 s = inicio.secsTo(fim);
    // The end before the start: the period went past midnight.
    if (s < 0) {
        // Only the clock times count here, the dates being out of order. With 23:30 to 01:15 on
        // the same date the times differ by -80100 s; adding 86400 gives 6300 s, printed 01:45:00.
        s = inicio.time().secsTo(fim.time());
        if (s < 0) s += 24 * 3600;
    }
    // Hours are not wrapped at 24, so a period of 30 hours prints 30:00:00; the width of 2 is a
    // minimum, not a limit.
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QStringList sqlNotaSala()
{
    // Each list entry is one SQL line. Splitting or merging entries before the WHERE would shift
    // its index 3, which porBoletim and porAtendimento overwrite.
    return {QStringLiteral("SELECT NotaSala1.NUMERO, NotaSala1.DATA, NotaSala1.CODIGOINT, NotaSala1.RESUMOMEDICO, NotaSala1.RESUMOANEST, "
                           "NotaSala1.OPME, NotaSala1.TRATAMENTO, NotaSala1.DESC_TRATAMENTO, NotaSala1.TIPO, NotaSala1.TIPOANEST, "
                           "NotaSala1.INICIOANEST, NotaSala1.FINALANEST, NotaSala1.INICIOCIR, NotaSala1.FINALCIR, NotaSala1.ESTADOCIRURG, "
                           "NotaSala1.RISCOCIRURG, NotaSala1.CIRURGIAO, NotaSala1.AUXILIAR1, NotaSala1.AUXILIAR2, NotaSala1.AUXILIAR3, "
                           "NotaSala1.INSTRUMENTADOR, NotaSala1.ANESTESISTA, NotaSala1.DIAGNOSTICOPRE, NotaSala1.DIAGNOSTICOPOS, "
                           "NotaSala1.TIPOCOBRANCA, NotaSala1.CID, Tratamento.NOME, Tratamento.A_CODAMB"),
            QStringLiteral("FROM NOTASALA1 NotaSala1"),
            QStringLiteral("LEFT JOIN TRATAMENTO Tratamento ON (NotaSala1.TRATAMENTO = Tratamento.TRATAMENTO)"),
            QStringLiteral("WHERE NotaSala1.NUMERO = :NUMERO"),
            QStringLiteral("ORDER BY NotaSala1.NUMERO")};
}

void porBoletim(db::Query* notaSala, int numero)
{
    // The query stays closed on return; the caller opens it. The WHERE line is written even though
    // sqlNotaSala already has it, because an earlier porAtendimento may have replaced it, and it
    // comes before the value because it names the parameter.
    notaSala->close();
    notaSala->setSqlLine(3, QStringLiteral("WHERE NotaSala1.NUMERO = :NUMERO"));
    notaSala->setParam(QStringLiteral("NUMERO"), numero);
}

void porAtendimento(db::Query* notaSala, int codigocps)
{
    notaSala->close();
    notaSala->setSqlLine(3, QStringLiteral("WHERE NotaSala1.CODIGOINT = :CODIGOINT"));
    notaSala->setParam(QStringLiteral("CODIGOINT"), codigocps);
}

QString Profissional::linhaEquipe() const
{
    if (!achado) return {};
    return nome + QStringLiteral(", ") + conselho + QStringLiteral(": ") + cremeb + QStringLiteral("/") + uf;
}

QString Profissional::linhaCrm() const
{
    if (!achado) return {};
    return QStringLiteral("CRM: ") + cremeb + QStringLiteral(" / ") + uf;
}

Profissional leProfissional(const QVariant& codigo)
{
    Profissional p;
    // A missing, zero, negative or non-numeric code (toInt gives 0) returns at once with achado
    // false, so no query is run and both print lines come out empty.
    if (codigo.isNull() || codigo.toInt() <= 0) return p;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A council kind missing from the TISS table prints as stored.
    q.setSql(QStringList{QStringLiteral("SELECT Medicos.A_NOME, Medicos.A_CREMEB, Medicos.UFCREMEB, "
                                        "COALESCE(TISS12.DESCRICAO, Medicos.TIPOCONSELHO) AS CONSELHO"),
                         QStringLiteral("FROM MEDICOS Medicos LEFT JOIN TISS12 ON (TISS12.CODIGO = Medicos.TIPOCONSELHO)"),
                         QStringLiteral("WHERE Medicos.A_MEDICOS = :CODIGO")});
    q.setParam(QStringLiteral("CODIGO"), codigo.toInt());
    q.open();
    if (q.isEmpty()) return p;
    p.achado = true;
    p.nome = receita::campo(&q, "A_NOME");
    p.cremeb = receita::campo(&q, "A_CREMEB");
    p.uf = receita::campo(&q, "UFCREMEB");
    p.conselho = receita::campo(&q, "CONSELHO");
    return p;
}

Atendimento leAtendimento(int codigocps)
{
    Atendimento a;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOINs keep the attendance when its patient or insurer has no row. The insurer's
    // fields then carry no value, and an empresa that does not convert to a number is 0, which
    // sends cabecalho to the workstation's company.
    q.setSql(QStringList{QStringLiteral("SELECT CPS1.CODIGOPAC, CPS1.A_CID, Paciente.A_NOME AS PACIENTE, Convenio.A_NOME AS CONVENIO, "
                                        "Convenio.EMPRESA"),
                         QStringLiteral("FROM CPS1 LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = CPS1.CODIGOPAC)"),
                         QStringLiteral("LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = CPS1.CONVENIO)"),
                         QStringLiteral("WHERE CPS1.CODIGOCPS = :CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    q.open();
    if (q.isEmpty()) return a;
    a.codigoPac = receita::campo(&q, "CODIGOPAC").toInt();
    a.paciente = receita::campo(&q, "PACIENTE");
    a.convenio = receita::campo(&q, "CONVENIO");
    a.cid = receita::campo(&q, "A_CID");
    a.empresa = receita::campo(&q, "EMPRESA").toInt();
    return a;
}

QString descricaoCid(const QString& cid)
{
    if (cid.trimmed().isEmpty()) return {};
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT DESCR FROM CID WHERE CID10 = :CID"));
    q.setParam(QStringLiteral("CID"), cid.trimmed());
    q.open();
    return q.isEmpty() ? QString() : receita::campo(&q, "DESCR");
}

QImage imagemMedico(const QVariant& codigo, const QString& nome)
{
    if (codigo.isNull() || nome.isEmpty()) return {};
    return receita::assinatura(codigo.toInt(), nome);
}

void cabecalho(report::Band& banda, double largura, int empresa, const QString& titulo)
{
    using namespace report;
    QString codigo;
    // The insurer's company wins. Otherwise the current row of Empresas is used if that set is
    // open and has one; failing both, codigo goes to leEmpresa empty.
    if (empresa > 0) {
        codigo = QString::number(empresa);
    } else if (db::Query* e = DadosEmpresa()->Empresas; e && e->active() && !e->isEmpty()) {
        codigo = receita::campo(e, "CODIGO");
    }
    const relsql::Empresa dados = relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, codigo);
    relsql::cabecalhoEmpresa(banda, largura, dados, QStringLiteral("E-mail..:"));
    banda.addLabel(0, relsql::kAlturaCabecalhoEmpresa + 1, largura, 7, titulo, Font(QStringLiteral("Arial"), 13, true)).align = Align::Center;
}

report::ImageItem& assinatura(report::Band& banda, double largura, std::function<QString()> nome, std::function<QString()> crm)
{
    using namespace report;
    const Font val(QStringLiteral("Arial"), 9);
    ImageItem& img = banda.addImage(largura / 2 - 30, 4, 60, 18, QImage());
    banda.addShape(largura / 2 - 45, 23, 90, 0.3, ShapeType::HorizontalLine);
    banda.addExpression(largura / 2 - 45, 24, 90, 4.5, std::move(nome)).setFont(val).setAlign(Align::Center);
    banda.addExpression(largura / 2 - 45, 29, 90, 4.5, std::move(crm)).setFont(val).setAlign(Align::Center);
    return img;
}

void usoDoConvenio(report::Band& b, double L, double y)
{
    using namespace report;
    const Font rot(QStringLiteral("Arial"), 7);
    const Font secao(QStringLiteral("Arial"), 9, true);
    // All positions are offsets from y, and the last label ends at y + 47, inside the frame's
    // height of 50. The signature line hangs from the right edge, so L has to be well above 82.
    b.addShape(0, y, L, 50, ShapeType::Rectangle);
    b.addLabel(2, y + 1, L - 4, 5, QStringLiteral("Uso Exclusivo do Convênio"), secao);
    b.addLabel(2, y + 8, 80, 4, QStringLiteral("Código(s) Autorizado(s)"), rot);
    b.addShape(2, y + 20, L - 4, 0.2, ShapeType::HorizontalLine);
    b.addLabel(2, y + 24, 30, 4, QStringLiteral("Diárias"), rot);
    b.addLabel(50, y + 24, 30, 4, QStringLiteral("Data"), rot);
    b.addShape(L - 82, y + 42, 78, 0.2, ShapeType::HorizontalLine);
    b.addLabel(L - 82, y + 43, 78, 4, QStringLiteral("Ass/Carimbo Consultória Técnica"), rot).align = Align::Center;
}

void rodape(report::Report& r, double largura, const QString& nomeForm)
{
    using namespace report;
    Band& rod = r.addBand(BandType::PageFooter, 10);
    const Font pequena(QStringLiteral("Arial"), 7);
    rod.addShape(0, 0, largura, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 22, 4, SystemData::Date).font = pequena;
    rod.addSystemData(22, 1, 16, 4, SystemData::Time).font = pequena;
    rod.addSystemData(40, 1, 25, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    db::DataSet* vendedor = DadosUsuarios()->Vendedor;
    // The user's set may be absent, closed or empty; the label then prints without a name instead
    // of reading a row that is not there.
    const QString usuario = vendedor && vendedor->active() && !vendedor->isEmpty() ? receita::campo(vendedor, "A_NOME") : QString();
    rod.addLabel(largura - 95, 1, 60, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    // The typist's name, up to a hundred letters, has the line under the others.
    rod.addLabel(0, 5.5, largura - 40, 4, QStringLiteral("Digitador: ") + usuario, pequena);
    rod.addLabel(largura - 35, 1, 35, 4, nomeForm, pequena).align = Align::Right;
}

QString html(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return {};
    // Rich text has its own converter. Plain text goes through a QTextDocument, which escapes
    // characters such as "<" and keeps the line breaks, so it is not read as markup.
    if (text::isRtf(texto)) return receita::rtfParaHtml(texto);
    QTextDocument doc;
    doc.setPlainText(texto);
    return doc.toHtml();
}

}  // namespace boletim
