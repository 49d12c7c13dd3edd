// Every print form the program registers, laid out on the demo installation
// with its texts at their full length and its lists running to several
// pages: no text over another text, a picture or a code, nothing past the
// sheet, no name, code or amount cut at its box.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTime>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <string>
#include <vector>

#include "core/Formatacao.h"
#include "data/Arquivos.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Database.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Render.h"
#include "platform/report/TextMetrics.h"
#include "shell/Formularios.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

namespace {

using tav::test::s;

// Names as long as the columns take, made of real words.
const QString kFormEnchimento = QStringLiteral(
    "MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLEY MONTENEGRO VASCONCELOS BITTENCOURT GUIMARAES ");

QString formTexto(int tamanho, const QString& inicio = QString())
{
    QString t = inicio.trimmed();
    while (t.size() < tamanho) t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + kFormEnchimento.trimmed();
    t = t.left(tamanho);
    // A word cut at the end still ends in a letter, never in a blank.
    while (t.endsWith(QLatin1Char(' '))) t[t.size() - 1] = QLatin1Char('X');
    return t;
}

// What the check of a document finds wrong, one line each.
QStringList formFalhas(const report::Document& doc)
{
    QStringList out;
    // A form checked on rows it did not find shows nothing of them.
    for (const QString& b : doc.emptyBands) out << QStringLiteral("%1 não imprimiu nenhuma linha").arg(b);
    // A band that reaches past the page's body prints over its footer,
    // whether or not a text of the footer lies just there.
    for (const report::Page& p : doc.pages) {
        if (p.bodyTop > 0 && p.headerReach > p.bodyTop + 0.05)
            out << QStringLiteral("página %1: o cabeçalho desce até %2 mm, sob o corpo que começa em %3 mm")
                       .arg(p.number)
                       .arg(p.headerReach, 0, 'f', 1)
                       .arg(p.bodyTop, 0, 'f', 1);
        if (p.bodyBottom > 0 && p.bodyReach > p.bodyBottom + 0.05)
            out << QStringLiteral("página %1: o corpo desce até %2 mm, sobre o rodapé que começa em %3 mm")
                       .arg(p.number)
                       .arg(p.bodyReach, 0, 'f', 1)
                       .arg(p.bodyBottom, 0, 'f', 1);
    }
    for (const report::Overprint& o : report::overprints(doc))
        out << QStringLiteral("página %1: \"%2\" sobre \"%3\"").arg(o.page).arg(o.first, o.second);
    for (const report::CloseTexts& c : report::closeTexts(doc))
        out << QStringLiteral("página %1: \"%2\" colado a \"%3\" (%4 mm entre eles)").arg(c.page).arg(c.first, c.second).arg(c.gap, 0, 'f', 1);
    for (const report::OutsideSheet& f : report::outsideSheet(doc))
        out << QStringLiteral("página %1: \"%2\" fora da folha (%3, %4, %5 x %6 mm)")
                   .arg(f.page)
                   .arg(f.text)
                   .arg(f.rect.x(), 0, 'f', 1)
                   .arg(f.rect.y(), 0, 'f', 1)
                   .arg(f.rect.width(), 0, 'f', 1)
                   .arg(f.rect.height(), 0, 'f', 1);
    for (const report::CutText& c : report::cutTexts(doc))
        if (c.lines > 0)
            out << QStringLiteral("página %1: \"%2\" cortado (%3 linhas não cabem: %4 mm de altura numa caixa de %5)")
                       .arg(c.page)
                       .arg(c.text.left(120))
                       .arg(c.lines)
                       .arg(c.needed, 0, 'f', 1)
                       .arg(c.width, 0, 'f', 1);
        else
            out << QStringLiteral("página %1: \"%2\" cortado (%3 mm numa caixa de %4)")
                       .arg(c.page)
                       .arg(c.text)
                       .arg(c.needed, 0, 'f', 1)
                       .arg(c.width, 0, 'f', 1);
    return out;
}

// The phones every phone column of the fixture holds, as stored: a
// landline's ten digits and, in the mobile columns, a mobile's eleven.
const QString kFormTelefoneFixo = QStringLiteral("3132221234");
const QString kFormTelefoneCelular = QStringLiteral("31999998888");

// A phone printed as stored, its digits in a run, where every print shows
// it through the phone mask ("(31) 3222-1234", "(31) 99999-8888").
QStringList formTelefonesSemMascara(const report::Document& doc)
{
    QStringList out;
    for (const report::CapturedItem& i : report::captureText(doc).items)
        for (const QString& d : {kFormTelefoneFixo, kFormTelefoneCelular})
            if (i.text.contains(d)) out << QStringLiteral("página %1: telefone sem máscara em \"%2\"").arg(i.page).arg(i.text.left(120));
    return out;
}

// The box of the bar or QR code `e` and a quiet zone around it, in the
// pixels of its page (`pagina`, the page's rectangle) rendered at `dpi`.
QRect formCaixaDoCodigo(const report::Element& e, double dpi, const QRect& pagina)
{
    const double px = dpi / 25.4;
    return QRectF(e.rect.x() * px, e.rect.y() * px, e.rect.width() * px, e.rect.height() * px)
        .toAlignedRect()
        .adjusted(-int(4 * px), -int(4 * px), int(4 * px), int(4 * px))
        .intersected(pagina);
}

// What a reader decodes from the bar or QR code drawn at `e` on its page,
// rendered as printed (`imagem`, the part `area` of the page's pixels):
// each symbol zbar finds in the code's box and a quiet zone around it, one
// a line.
QStringList formLeCodigo(const QImage& imagem, const QRect& area, const report::Element& e, double dpi, const QString& pasta)
{
    const QRect caixa = formCaixaDoCodigo(e, dpi, area).translated(-area.topLeft());
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("codigo.png"));
    if (caixa.isEmpty() || !imagem.copy(caixa).save(arquivo)) return {};
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), arquivo});
    if (!zbar.waitForFinished(30000)) return {};
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The part `area` of page `p`'s pixels, rendered as report::renderPageImage
// renders the whole page (the same pixels: the page drawn moved by whole
// pixels onto an image of the part alone), without filling and drawing a
// sheet of 300 dpi for a few codes.
QImage formParteDaPagina(const report::Document& doc, int p, const QRect& area, double dpi)
{
    QImage img(area.size(), QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter pintor(&img);
    pintor.translate(-area.topLeft());
    report::renderPage(pintor, doc.pages[p], dpi);
    return img;
}

// Whether what was read is the code's data: EAN-13 of twelve digits reads
// them with the check digit the symbology adds; an interleaved 2 of 5 of
// an odd count of digits reads a leading zero.
bool formCodigoConfere(const report::Element& e, const QString& lido)
{
    if (lido == e.text) return true;
    if (e.barcode == report::BarcodeType::Ean13 && e.text.size() == 12) return lido.size() == 13 && lido.startsWith(e.text);
    if (e.barcode == report::BarcodeType::Interleaved2of5) return lido == QLatin1Char('0') + e.text;
    return false;
}

// Every bar and QR code of the document read from the rendered page, as a
// reader at the counter would: one that reads nothing, or other data than
// it was given, is a fault.
QStringList formCodigosIlegiveis(const report::Document& doc)
{
    QStringList out;
    QTemporaryDir pasta;
    constexpr double dpi = 300;
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The part of the page that holds every code's box.
        const QRect pagina(QPoint(0, 0), QSize(qRound(doc.pages[p].size.width() * dpi / 25.4), qRound(doc.pages[p].size.height() * dpi / 25.4)));
        std::vector<const report::Element*> codigos;
        QRect area;
        for (const report::Element& e : doc.pages[p].elements)
            if (e.kind == report::ElementKind::Barcode) {
                codigos.push_back(&e);
                area |= formCaixaDoCodigo(e, dpi, pagina);
            }
        if (codigos.empty()) continue;
        const QImage parte = area.isEmpty() ? QImage() : formParteDaPagina(doc, p, area, dpi);
        for (const report::Element* e : codigos) {
            const QStringList lidos = area.isEmpty() ? QStringList() : formLeCodigo(parte, area, *e, dpi, pasta.path());
            const bool confere = std::any_of(lidos.begin(), lidos.end(), [e](const QString& l) { return formCodigoConfere(*e, l); });
            if (lidos.isEmpty())
                out << QStringLiteral("página %1: código \"%2\" ilegível ou ausente").arg(p + 1).arg(e->text);
            else if (!confere)
                out << QStringLiteral("página %1: código \"%2\" lido como \"%3\"").arg(p + 1).arg(e->text, lidos.join(QStringLiteral("\", \"")));
        }
    }
    return out;
}

// Texts drawn on the lines of the box or frame they are in (nearer a side
// than a quarter millimetre, the ink of the text as it is aligned in its box).
QStringList formTextosNaLinha(const report::Document& doc)
{
    QStringList out;
    for (const report::Page& p : doc.pages)
        for (const report::Element& t : p.elements) {
            if (t.kind != report::ElementKind::Text || t.text.trimmed().isEmpty()) continue;
            const double w = report::metrics::textWidth(t.text, t.font), lh = report::metrics::lineHeight(t.font);
            const double x = t.align == report::Align::Right    ? t.rect.right() - w
                             : t.align == report::Align::Center ? t.rect.center().x() - w / 2
                                                                 : t.rect.left();
            const double y = t.valign == report::VAlign::Bottom   ? t.rect.bottom() - lh
                             : t.valign == report::VAlign::Center ? t.rect.center().y() - lh / 2
                                                                  : t.rect.top();
            const QRectF tinta(x, y, w, lh);
            for (const report::Element& c : p.elements) {
                const bool caixa = (c.kind == report::ElementKind::Frame && c.frame.left && c.frame.top && c.frame.right && c.frame.bottom) ||
                                   (c.kind == report::ElementKind::Shape && c.shape == report::ShapeType::Rectangle && c.rect.height() > 2);
                if (!caixa || !c.rect.contains(tinta.center())) continue;
                const double folga = std::min({tinta.left() - c.rect.left(), c.rect.right() - tinta.right(), tinta.top() - c.rect.top(),
                                               c.rect.bottom() - tinta.bottom()});
                if (folga < 0.25)
                    out << QStringLiteral("página %1: \"%2\" na linha da caixa (%3 mm dela)").arg(p.number).arg(t.text.left(60)).arg(folga, 0, 'f', 1);
            }
        }
    return out;
}

std::vector<std::string> formNomes()
{
    report::FormRegistry registro;
    RegistraFormularios(registro);
    std::vector<std::string> out;
    for (const QString& n : registro.names()) out.push_back(n.toStdString());
    return out;
}

// The demo installation with its texts at full length and long lists.
class FormulariosCompletosBase : public DadosFixture {
protected:
    void SetUp() override
    {
        ProgramaFixture::SetUp();
        mensagens.allowAny();
        // The rows are put in once, by the first case of the program's
        // processes (its shards); every case opens the program on copies of
        // the databases they left.
        abreProgramaComLinhas(QStringLiteral("formularios"), [this] { poeLinhas(); });
        if (HasFatalFailure()) return;
        // The shared datasets open on the lengthened rows.
        criaDados();
        leRegistrosDasLinhas();
        // The logged user.
        DadosUsuarios()->Vendedor->close();
        DadosUsuarios()->Vendedor->setSqlLine(1, QStringLiteral("WHERE CODIGO = 1"));
        DadosUsuarios()->Vendedor->open();
        // The inpatient's account as the program keeps it: its part's lines
        // summed into the part, the attendance's totals from its parts.
        Dados()->FixaCPS(QStringLiteral("72"));
        Dados()->CalculaTotalCPS();
        RegistraFormularios(registro);
    }

    // Made once for all the shards of the program.
    bool linhasDeTodosOsProcessos() const override { return true; }
    // The rows the forms are laid out on, put in on the connection module alone.
    void poeLinhas()
    {
        // The demo installation as ./run.sh lays it out: the template holds
        // schema/main and schema/demo; the admissions and records come here.
        db::Script script(*SGBD()->Fatura);
        for (const char* pasta : {"atendimentos", "prontuario"}) {
            const QDir dir(QStringLiteral(TAV_SOURCE_DIR "/schema/demo/") + QLatin1String(pasta));
            for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) script.runFile(dir.filePath(f));
        }
        SGBD()->TransFatura->commit();
        solicitacao();
        alonga();
        linhas();
        internacao();
        cirurgias();
        triagem();
        executa("UPDATE USUARIOS SET A_NOME = 'MARIA APARECIDA DOS SANTOS' WHERE CODIGO = 1");
        pedidoDeProdutos();
        acessos();
        especialidades();
        documentosClinicos();
        administracao();
        notificacaoCovid();
        auditoriaSenhaManipulados();
        linhasDosFormularios();
        listasQueFaltavam();
        telefones();
        if (HasFatalFailure()) return;
        // What a case reads back is what the rows left.
        const int feitos[] = {pele, visita};
        leRegistrosDasLinhas();
        ASSERT_EQ(pele, feitos[0]);
        ASSERT_EQ(visita, feitos[1]);
    }
    // The skin-lesion prevention record and the intensivist's visit the rows
    // made: the last of their generators, which nothing moved since.
    void leRegistrosDasLinhas()
    {
        db::Query q(sgbd->Fatura, sgbd->TransFatura);
        q.setSql(QStringLiteral("SELECT GEN_ID(GEN_PELE_INFO, 0), GEN_ID(GEN_VISITA_INTENSIVISTA, 0) FROM RDB$DATABASE"));
        q.open();
        pele = q.field(0)->asInteger();
        visita = q.field(1)->asInteger();
        q.close();
    }

    // The authorisation request 951 with its texts at full length (the
    // clinical indication and the test results as long as the TISS field
    // that carries them, 500 characters; the implants' text longer), its
    // codes at their width and a dozen procedures (their names lengthened
    // with the other name-like columns): its guides run to several pages.
    void solicitacao()
    {
        executa("UPDATE SOLICITAGUIA SET MATRICULA = '123456789012345678901234567890', CNPJ = '12345678000199', HISTORICO = :P0, "
                "PROVADIAG = :P0, OPME = :P1 WHERE NUMERO = 951",
                {formTexto(500), formTexto(2000)});
        executa("INSERT INTO SOLICITAGUIA2 (INDICE, CODIGOCPS2, MARCACAO, CODIGOAMB, CODIGOSERV, PROCEDIMENTO, QUANTIDADE, STATUS, DESATIVAR) "
                "SELECT FIRST 11 9950 + CODIGOSERV, 951, 951, A_CODAMB, CODIGOSERV, A_NOME, 999, 0, '0' FROM SERVICOS WHERE "
                "CHAR_LENGTH(TRIM(A_CODAMB)) = 8 AND CODIGOSERV <> 955 ORDER BY CODIGOSERV");
        // A requesting company another print may choose.
        executa("INSERT INTO SOLICITANTE (INDICE, CNPJ, NOME, CNES) VALUES (9951, '12345678000199', :P0, '1234567')", {formTexto(70)});
        // An exam order of today with eleven items, for the exam sheets and the ward's list.
        executa("INSERT INTO EXAMES1 (A_NOTAMED, CODIGOCPS, A_MEDICOS, DATAHORA, CODIGO, JUSTIFICATIVA) "
                "VALUES (9960, 72, 51, CURRENT_TIMESTAMP, 1, :P0)",
                {formTexto(500)});
        executa("INSERT INTO EXAMES2 (SEQUENCIA, A_NOTAMED, CODIGOAMB, CODIGOSERV, QTD, A_MEDICOS, A_DATA1) "
                "SELECT FIRST 11 9960 + CODIGOSERV, 9960, A_CODAMB, CODIGOSERV, 1, 51, CURRENT_TIMESTAMP FROM SERVICOS "
                "WHERE CHAR_LENGTH(TRIM(A_CODAMB)) = 8 ORDER BY CODIGOSERV");

    }

    // A profile with many rights and a user's logins over a month, names
    // at full length.
    void acessos()
    {
        executa("INSERT INTO FUNCAO (FUNCAO, NOME) VALUES (1, :P0)", {formTexto(30)});
        for (int i = 0; i < 70; ++i)
            executa("INSERT INTO PERFILAM (FUNCAO, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (1, :P0, 'S', 'S', 'S')",
                    {formTexto(46, QStringLiteral("TELA%1").arg(i))});
        const QDateTime agora = QDateTime::currentDateTime();
        for (int i = 0; i < 70; ++i)
            executa("INSERT INTO LOGUSUARIO (USUARIO, SISTEMA, ENTRADA, SAIDA, IP, VERSAO) VALUES (1, :P0, :P1, :P2, "
                    "'192.168.100.200', '12.345.678.901.234')",
                    {formTexto(30, QStringLiteral("SISTEMA%1").arg(i)), agora.addSecs(-3600 * (i * 9 + 2)), agora.addSecs(-3600 * (i * 9))});
    }

    // The specialty records of the attendance, every text at full length:
    // endocrinology, nutrition, gynaecology, a chemotherapy prescription
    // with many drugs, and physiotherapy sessions over a
    // fortnight.
    void especialidades()
    {
        for (const char* t : {"REL_MED_ENDO", "REL_MED_NUTRI", "REL_MED_GINECOLOGIA"}) {
            executa(QStringLiteral("INSERT INTO %1 (INDICE, CODIGOCPS) VALUES (9951, 72)").arg(QLatin1String(t)));
            enche(QLatin1String(t), QStringLiteral("INDICE = 9951"));
        }
        executa("INSERT INTO CPSONCO (INDICE, CODIGOCPS, CODIGOPAC, DATA1, DATAQUIMIOTERAPIA, PESO, ALTURA, SC) VALUES (9951, 72, 52, "
                "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 123.45, 1.95, 2.55)");
        enche(QStringLiteral("CPSONCO"), QStringLiteral("INDICE = 9951"));
        for (int i = 0; i < 30; ++i)
            executa("INSERT INTO CPSONCOITENS (INDICE, CPSONCO, DOSEPROTOCOLO, DOSEDIARIA) VALUES (:P0, 9951, 12345.67, 98765.43)", {9951 + i});
        enche(QStringLiteral("CPSONCOITENS"), QStringLiteral("CPSONCO = 9951"));
        executa("INSERT INTO MODALIDADE (INDICE, NOME, LIMITE) VALUES (9951, :P0, 99)", {formTexto(50)});
        const QDateTime agora = QDateTime(QDate::currentDate(), QTime(7, 0));
        for (int i = 0; i < 40; ++i)
            executa("INSERT INTO CPSFISIO (INDICE, CODIGOCPS, MODALIDADE, DATA, HORAENTRADA, HORASAIDA, INTENSIDADE, STATUS, CRITICA) VALUES "
                    "(:P0, 72, 9951, :P1, :P1, :P2, :P3, 'S', :P4)",
                    {9951 + i, agora.addDays(i / 4 - 5).addSecs(3600 * (i % 4)), agora.addDays(i / 4 - 5).addSecs(3600 * (i % 4) + 2700),
                     formTexto(30), formTexto(200)});
    }

    // The stock database with a product order of an inpatient: names at
    // full length, many products and kits.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\npatrim=") +
               tav::test::freshDatabaseFile(QStringLiteral("patrim")) + QStringLiteral("\nimagens=") +
               tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
    }
    void pedidoDeProdutos()
    {
        const auto estoque = [](const QString& sql, const QVariantList& p = {}) {
            db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            q.setSql(sql);
            for (int i = 0; i < p.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), p[i]);
            q.execSQL();
        };
        estoque(QStringLiteral("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (2, :P0, 'S')"), {formTexto(300)});
        estoque(QStringLiteral("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO, CCUSTO) VALUES (1, :P0, 'S', NULL)"), {formTexto(40)});
        estoque(QStringLiteral("INSERT INTO ESTOQUE (ESTOQUE, A_NOME, ATIVO, CCUSTO) VALUES (3, :P0, 'S', 2)"), {formTexto(40, QStringLiteral("POSTO"))});
        estoque(QStringLiteral("INSERT INTO MEDIDAS (UNIDADE, NOME) VALUES (1, :P0)"), {formTexto(30)});
        estoque(QStringLiteral("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, HORA, CODIGO, A_CODIGO1, CODIGOINT, TRATAMENTO, IMPRESSO, NOTASAIDA, ESTOQUE, "
                               "TIPOSOLPROD, OBSERVACAO) VALUES (951, 2, CURRENT_DATE, '1899-12-30 10:30:00', 1, 1, 72, :P1, 'S', 0, 1, 1, :P0)"),
                {formTexto(300), valor("SELECT FIRST 1 TRATAMENTO FROM INTER2 WHERE CODIGOINT = 72 ORDER BY TRATAMENTO")});
        for (int i = 1; i <= 60; ++i) {
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, COD_EMBALAGEM) VALUES (:P0, :P1, 'S', 1)"),
                    {100000 + i, formTexto(200, QStringLiteral("PRODUTO %1").arg(i))});
            estoque(QStringLiteral("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (:P0, 1, 12345.125)"), {100000 + i});
            estoque(QStringLiteral("INSERT INTO PRODSTOK (PRODUTO, STOK, SALDO) VALUES (:P0, 3, 99.5)"), {100000 + i});
            estoque(QStringLiteral("INSERT INTO PV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE) VALUES (:P0, 951, :P1, 1250.5)"), {i, 100000 + i});
        }
        for (int i = 1; i <= 12; ++i)
            estoque(QStringLiteral("INSERT INTO PV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT) VALUES (:P0, 951, :P1, 99, :P2)"),
                    {i, 90000 + i, formTexto(60, QStringLiteral("KIT %1").arg(i))});
        // The inpatient's return request 951: 60 products with long batches, 12 kits, a long reason.
        estoque(QStringLiteral("INSERT INTO MOTIVODEVOLUCAO (INDICE, NOME) VALUES (1, :P0)"), {formTexto(40, QStringLiteral("MOTIVO"))});
        estoque(QStringLiteral("INSERT INTO SOLDEV1 (NUMERO, CCUSTO, DATA, HORA, CODIGO, A_CODIGO1, CODIGOINT, TRATAMENTO, ESTOQUE, NOTADEVOLUCAO, "
                               "TIPODEVPROD, MOTIVO) VALUES (951, 2, CURRENT_DATE, '1899-12-30 10:30:00', 1, 1, 72, :P0, 1, 0, '1', 1)"),
                {valor("SELECT FIRST 1 TRATAMENTO FROM INTER2 WHERE CODIGOINT = 72 ORDER BY TRATAMENTO")});
        for (int i = 1; i <= 60; ++i)
            estoque(QStringLiteral("INSERT INTO SOLDEV2 (SEQUENCIA, NUMERO, CODIGO, QUANTIDADE, LOTE, VALIDADE) VALUES (:P0, 951, :P1, 1250.5, :P2, "
                                   "CURRENT_DATE + 365)"),
                    {i, 100000 + i, formTexto(20, QStringLiteral("LOTE%1").arg(i))});
        for (int i = 1; i <= 12; ++i)
            estoque(QStringLiteral("INSERT INTO SOLDEV3 (SEQUENCIA, NUMERO, KIT, QUANTIDADE, NOMEKIT) VALUES (:P0, 951, :P1, 99, :P2)"),
                    {i, 90000 + i, formTexto(60, QStringLiteral("KIT %1").arg(i))});
        // What the stock issued to the inpatient's attendance and took back:
        // the products in classes and groups of long names, issued in four
        // notes and half of them returned, with long lots.
        estoque(QStringLiteral("INSERT INTO CLASSES (CLASSE, NOME, AGRUPAMENTO) VALUES (9951, :P0, '72140011 ')"),
                {formTexto(40, QStringLiteral("MEDICAMENTOS"))});
        estoque(QStringLiteral("INSERT INTO CLASSES (CLASSE, NOME, AGRUPAMENTO) VALUES (9952, :P0, '72140046 ')"),
                {formTexto(40, QStringLiteral("MATERIAIS"))});
        estoque(QStringLiteral("INSERT INTO GRUPO1 (A_GRUPO, A_NOME) VALUES (9951, :P0)"), {formTexto(40, QStringLiteral("GRUPO"))});
        estoque(QStringLiteral("UPDATE PRODUTOS SET TIPO = 9951 + MOD(NUMERO, 2), GRUPO = 9951, PRECOULTCOMPRA = 12345.67 WHERE NUMERO > 100000"));
        const QVariant tratamento = valor("SELECT FIRST 1 TRATAMENTO FROM INTER2 WHERE CODIGOINT = 72 ORDER BY TRATAMENTO");
        for (int n = 0; n < 4; ++n) {
            estoque(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK, TRATAMENTO, CODIGO, A_CODIGO1) "
                                   "VALUES (:P0, 2, :P1, '10:30', 72, 1, :P2, 1, 1)"),
                    {9951 + n, QDate::currentDate().addDays(-n), tratamento});
            estoque(QStringLiteral("INSERT INTO DEV1 (NUMERO, CCUSTO, DATA, HORA, CODIGOINT, STOK, TRATAMENTO, CODIGO, A_CODIGO1) "
                                   "VALUES (:P0, 2, :P1, '18:30', 72, 1, :P2, 1, 1)"),
                    {9951 + n, QDate::currentDate().addDays(-n), tratamento});
        }
        for (int i = 1; i <= 60; ++i) {
            estoque(QStringLiteral("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE, LOTE, VALIDADE, CODIGOBARRA) "
                                   "VALUES (:P0, :P1, :P2, CURRENT_DATE, 12500.5, :P3, CURRENT_DATE + 365, '78912345678901')"),
                    {99510 + i, 9951 + i % 4, 100000 + i, formTexto(20, QStringLiteral("LOTE%1").arg(i))});
            // The products' entries at a long unit cost: the consumption's and the account's amounts at full length.
            estoque(QStringLiteral("INSERT INTO ENTRA2 (INDICE, ENTRADA, NUMERO, QUANTIDADE, UNITARIO, SEQUENCIA) VALUES (:P0, 9951, :P1, 99999, "
                                   "12345.67, :P0)"),
                    {99510 + i, 100000 + i});
            if (i % 2)
                estoque(QStringLiteral("INSERT INTO DEV2 (INDICE, CODDEV, NUMERO, QUANTIDADE, LOTE, VALIDADE, CODIGOBARRA) "
                                       "VALUES (:P0, :P1, :P2, 9999.5, :P3, CURRENT_DATE + 365, '78912345678901')"),
                        {99510 + i, 9951 + i % 4, 100000 + i, formTexto(20, QStringLiteral("LOTE%1").arg(i))});
        }
        SGBD()->TransAlmoxa->commit();
    }

    // The clinical documents of the inpatient, every text at full length: its
    // notes, a haemodialysis prescription, a running record, an exam report,
    // an admission note, evolutions of several kinds and a discharge.
    void documentosClinicos()
    {
        const QString longo = formTexto(1500);
        executa("INSERT INTO CPSOBS (CODIGOCPS, OBSERVACAO, EXAME, ATENDIMENTO, DIAGNOSTICO, QUEIXA_CR, ANAMNESE_CR, CG_SINTOMA, "
                "CG_MEDICACAOUSO, CG_ALERGIA, CG_OBS, ANTIBIOTICOEMUSO, MEDICAMENTOEMUSO, FC, RF, SP02, HTG, GLICEMIA, PESO, TEMP, ALTURA) "
                "VALUES (72, :P0, :P0, :P0, :P0, :P0, :P0, :P0, :P0, :P0, :P0, :P0, :P0, 188, 88, 99, 388, 388, 123.45, 38.5, 195)",
                {longo});
        enche(QStringLiteral("CPSOBS"), QStringLiteral("CODIGOCPS = 72"));
        executa("INSERT INTO PRESCRICAOHEMOD (INDICE, CODIGOCPS, DATA, OBSERVACAO, USER1) VALUES (9951, 72, CURRENT_TIMESTAMP, :P0, 1)",
                {formTexto(1000)});
        enche(QStringLiteral("PRESCRICAOHEMOD"), QStringLiteral("INDICE = 9951"));
        executa("INSERT INTO CPSAMEV (NUMERO, CODIGOPAC, MEDICO, ANAMENESE, EVOLUCAO, DATA) VALUES (9951, 52, 51, :P0, :P0, CURRENT_TIMESTAMP)",
                {formTexto(4000)});
        enche(QStringLiteral("CPSAMEV"), QStringLiteral("NUMERO = 9951"));
        executa("INSERT INTO CPSLAUDO1 (CODIGOCPS, CODIGOPAC, CONVENIO, A_DATAFAT, A_HORA, A_CID, NUMEROORIGEM, SOLICITAINTER, MEDRESP, LAUDO) "
                "VALUES (9951, 52, 1, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'K35', 72, 0, 51, :P0)",
                {formTexto(4000)});
        enche(QStringLiteral("CPSLAUDO1"), QStringLiteral("CODIGOCPS = 9951"), {QStringLiteral("A_CID")});
        executa("INSERT INTO CPSLAUDO2 (INDICE, CODIGOCPS2, DATA, LAUDO) VALUES (9951, 9951, CURRENT_TIMESTAMP, :P0)", {formTexto(4000)});
        executa("INSERT INTO ADMISSAOMEDICA (INDICE, CODIGOCPS, DATA, HORA, USER1, MOTIVO, SUSPEITADIAG, PLANOTERAP, PLANODIAG, PENDENCIA) "
                "VALUES (9951, 72, CURRENT_TIMESTAMP, CURRENT_TIME, 1, :P0, :P0, :P0, :P0, :P0)",
                {formTexto(1000)});
        enche(QStringLiteral("ADMISSAOMEDICA"), QStringLiteral("INDICE = 9951"), {QStringLiteral("CID"), QStringLiteral("PRINCIPAL")});
        executa("UPDATE ADMISSAOMEDICA SET ORIGEM = '1', DESTINO = '1' WHERE INDICE = 9951");
        for (const char* tipo : {"1", "2", "3", "4", "5", "6", "8", "9", "0", "N"})
            for (int i = 0; i < 3; ++i)
                executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, TEMPERATURA, FR, FC, PAS, "
                        "PAD, PAM, SO2, GLICEMIA, DOR) VALUES (GEN_ID(GEN_EVOLUCAO, 1), 72, :P0, :P1, :P2, 'N', :P1, 1, 38.5, 28, 128, 188, "
                        "118, 141.3, 99, 388, 10)",
                        {QLatin1String(tipo), QDateTime(QDate::currentDate(), QTime(6, i * 10)), formTexto(1200)});
        // Exam and procedure requests of several kinds, each with a long justification.
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, CODIGOSERV, CODIGOAMB, QTDE, TIPO, JUSTIFICATIVA) SELECT FIRST 12 9950 + CODIGOSERV, 72, "
                "CODIGOSERV, A_CODAMB, 99, 'E', :P0 FROM SERVICOS WHERE CODIGOSERV IS NOT NULL ORDER BY A_TIPO DESC, CODIGOSERV",
                {formTexto(600)});
        enche(QStringLiteral("CPS6"), QStringLiteral("CODIGOCPS6 = 72"), {QStringLiteral("CODIGOAMB"), QStringLiteral("TIPO"), QStringLiteral("A_SITUACAO"),
                                                                         QStringLiteral("SELECAO")});
        // An APAC of the attendance with every text at its length and six procedures.
        executa("INSERT INTO APAC (INDICE, CODIGOCPS, DATA, VALIDADE, PROFISSIONAL, QTDE1, QTDE2, QTDE3, QTDE4, QTDE5, QTDE6, USER1, DATA1) "
                "VALUES (9951, 72, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 51, 999, 999, 999, 999, 999, 999, 1, CURRENT_TIMESTAMP)");
        enche(QStringLiteral("APAC"), QStringLiteral("INDICE = 9951"),
              {QStringLiteral("PROCED1"), QStringLiteral("PROCED2"), QStringLiteral("PROCED3"), QStringLiteral("PROCED4"), QStringLiteral("PROCED5"),
               QStringLiteral("PROCED6"), QStringLiteral("CID"), QStringLiteral("CIDSEC"), QStringLiteral("CIDOUTRO"), QStringLiteral("CIDTUMOR"),
               QStringLiteral("FINALIDADE"), QStringLiteral("LIFONODOS")});
        executa("UPDATE APAC SET PROCED1 = '0304010012', PROCED2 = '0304010020', PROCED3 = '0304010039', PROCED4 = '0304010047', "
                "PROCED5 = '0304010055', PROCED6 = '0304010063', CID = 'C509', CIDSEC = 'C779', CIDOUTRO = 'Z511', CIDTUMOR = 'C509', "
                "FINALIDADE = '2', LIFONODOS = 'V', OBSERVACAO = :P0, EXAMES = :P0 WHERE INDICE = 9951",
                {formTexto(700)});
        // The AIH of presentation 03/2026 with a billed procedure and a billed
        // material, each of 9.999.999,99: the statements' and the fee
        // report's totals of such lines print whole.
        executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_APRES) VALUES ('2926100009951', 72, '032026')");
        enche(QStringLiteral("CPSSUSAIH"), QStringLiteral("CODIGOCPS = 72"), {QStringLiteral("AIH_APRES")});
        for (const char* grupo : {"03", "07"})
            executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, GRUPOSUS, A_MEDICOS, COBRAR, QUANTIDADE, VALOR, APRESENTACAO) "
                    "SELECT FIRST 1 GEN_ID(GEN_CPS2, 1), 72, CODIGOSERV, A_CODAMB, :P0, 51, 'S', 1, 9999999.99, '032026' FROM SERVICOS "
                    "ORDER BY CODIGOSERV",
                    {QLatin1String(grupo)});
        // Rates and materials on the attendance's account, the lines of the
        // other-expenses guides: a dozen rates and twenty materials of
        // 9.999.999,99 each, so that the guides run to several pages.
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, COBRAR, QUANTIDADE, VALOR, DATA, HORA) "
                "SELECT FIRST 12 GEN_ID(GEN_CPS2, 1), 72, CODIGOSERV, A_CODAMB, 51, 'S', 999, 9999999.99, CURRENT_DATE, CURRENT_TIME "
                "FROM SERVICOS WHERE A_TIPO IN ('T', 'N', 'D', 'G', 'A') ORDER BY CODIGOSERV");
        // Three of them again: the professional's fees, the insurer's and the
        // report's totals pass a hundred million (11 × 9.999.999,99 =
        // 109.999.999,89).
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, COBRAR, QUANTIDADE, VALOR, DATA, HORA) "
                "SELECT FIRST 3 GEN_ID(GEN_CPS2, 1), 72, CODIGOSERV, A_CODAMB, 51, 'S', 999, 9999999.99, CURRENT_DATE, CURRENT_TIME "
                "FROM SERVICOS WHERE A_TIPO IN ('T', 'N', 'D', 'G', 'A') ORDER BY CODIGOSERV");
        executa("INSERT INTO CPS3 (CODIGOCPS, CODIGOMM, DATA, HORA, QUANTIDADE, UNITARIO, TOTAL, COBRAR) SELECT FIRST 20 72, CODIGOMM, "
                "CURRENT_DATE, CURRENT_TIME, 999, 12345.67, 9999999.99, 'S' FROM MATMED ORDER BY CODIGOMM");
        // The inpatient's account part: a procedure and a material of
        // 9.999.999,99 each (its totals follow them by the schema's triggers).
        executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, VALOR, COBRAR) VALUES (9951, 72, (SELECT FIRST 1 TRATAMENTO FROM "
                "INTER2 WHERE CODIGOINT = 72 ORDER BY TRATAMENTO), 9999999.99, 'S')");
        executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, QUANTIDADE, VALOR, COBRAR) VALUES (9951, 72, (SELECT FIRST 1 TRATAMENTO "
                "FROM INTER2 WHERE CODIGOINT = 72 ORDER BY TRATAMENTO), 1, 9999999.99, 'S')");
        executa("INSERT INTO ALTA (CODIGO, CODIGOCPS, MOTIVO, TIPOALTATISS, TIPO_ALTA, DATA, HISTORICO, EVOLUCAO, DIAGNOSTICO, CONDICAO, PLANO, "
                "MEDICAMENTO, MEDRESP, A_MEDICO) VALUES (9951, 72, '1', '11', '11', CURRENT_TIMESTAMP, :P0, :P0, :P0, :P0, :P0, :P0, 51, 51)",
                {formTexto(1500)});
    }

    // A COVID-19 notification of the attendance with every text at its
    // length, the coded answers each marking one option, and a long note.
    void notificacaoCovid()
    {
        executa("INSERT INTO COVID (ID, CODIGOCPS, USER1, DATAUSER1, VERSAO1, IP1, NOTIFICACAO, INICIOSINTOMA, DATACOLETA, ENCERRAMENTO, "
                "OBSERVACAO) VALUES (9951, 72, 1, CURRENT_TIMESTAMP, '1', '1', CURRENT_DATE, CURRENT_DATE - 5, CURRENT_DATE - 2, "
                "CURRENT_DATE, :P0)",
                {formTexto(2000)});
        enche(QStringLiteral("COVID"), QStringLiteral("ID = 9951"));
        executa("UPDATE COVID SET CBO = '225125', ESTADOTESTE = '3', TIPOTESTE = '1', RESULTADO = 'P', CLASSIFICACAO = '1', "
                "EVOLUCAO = '1' WHERE ID = 9951");
    }

    // The administration's records: users with long names in a department,
    // the holders of a program, a month of internal mail, an occurrence
    // report with its team and occurrences, a maintenance request.
    void administracao()
    {
        executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (9951, :P0)", {formTexto(30)});
        for (int i = 0; i < 12; ++i) {
            executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, APELIDO, ATIVO, DEPTO) VALUES (:P0, :P1, :P2, :P3, 'S', 9951)",
                    {9951 + i, QStringLiteral("USUARIO%1").arg(i), formTexto(50, QStringLiteral("USUARIO %1").arg(i)), formTexto(50)});
            executa("INSERT INTO ACESSOSM (ACESSO, OPERADOR, PROGRAMA, INCLUIR, ALTERAR, EXCLUIR) VALUES (:P0, :P1, :P2, 'S', 'S', 'S')",
                    {99510 + i, 9951 + i, formTexto(46, QStringLiteral("TELA DE ACESSO"))});
        }
        const QDateTime agora = QDateTime::currentDateTime();
        for (int i = 0; i < 60; ++i)
            executa("INSERT INTO CARTA (INDICE, ASSUNTO, DATA1, DE, PARA, MENSAGEM, LIDA, USER1) VALUES (:P0, :P1, :P2, :P3, :P4, :P5, 'N', 1)",
                    {9951 + i, formTexto(100, QStringLiteral("ASSUNTO %1").arg(i)), agora.addSecs(-3600 * 11 * i), i % 2 ? 1 : 9951 + i % 12,
                     i % 2 ? 9951 + i % 12 : 1, formTexto(3000)});
        executa("INSERT INTO OCORRENCIA (ID, DATA, PROFISSIONAL, OBSERVACAO, USER1) VALUES (9951, CURRENT_DATE, 9951, :P0, 1)", {formTexto(2000)});
        for (int i = 0; i < 12; ++i)
            executa("INSERT INTO OCORRENCIA2 (ID, OCORRENCIA, PROFISSIONAL, TURNO) VALUES (:P0, 9951, :P1, 'SN')", {9951 + i, 9951 + i});
        for (int i = 0; i < 30; ++i)
            executa("INSERT INTO OCORRENCIA3 (ID, OCORRENCIA, DATA, HORA, DESCRICAO, USER1, DATAUSER1) VALUES (:P0, 9951, CURRENT_DATE, :P1, :P2, 1, "
                    "CURRENT_TIMESTAMP)",
                    {9951 + i, QTime(0, 0).addSecs(i * 1800), formTexto(500, QStringLiteral("OCORRENCIA %1").arg(i))});
        db::Query q(SGBD()->Patrim, SGBD()->TransPatrim);
        q.setSql(QStringLiteral("INSERT INTO AGENDA (INDICE, DATA, HORA, DESCRICAO, TIPO, USER1, STATUS, SETOR) VALUES (9951, :A, :A, :D, :T, 1, 1, 1)"));
        q.setParam(QStringLiteral("A"), agora);
        q.setParam(QStringLiteral("D"), formTexto(700));
        q.setParam(QStringLiteral("T"), formTexto(30));
        q.execSQL();
        SGBD()->TransPatrim->commit();
        // A dental plan of the patient with every box written, one answer yes and one no.
        executa("INSERT INTO PLODONTO (INDICE, CODIGOPAC, DATAREALIZADA1, DATAREALIZADA2, DATAREALIZADA3, DATAREALIZADA4) VALUES "
                "(9951, 52, CURRENT_TIMESTAMP, CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)");
        enche(QStringLiteral("PLODONTO"), QStringLiteral("INDICE = 9951"));
        executa("UPDATE PLODONTO SET PREVENCAOTERAPIA = 'N', PREVENCAOTERAPIA2 = 'N' WHERE INDICE = 9951");
        // Three digital exam pictures of the inpatient's attendance in the image bank.
        for (int i = 0; i < 3; ++i) {
            QImage foto(800, 600, QImage::Format_RGB32);
            foto.fill(QColor::fromHsv(i * 90, 100, 220));
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            foto.save(&buffer, "JPG");
            db::Query img(SGBD()->Imagens, SGBD()->TransImagens);
            img.setSql(QStringLiteral("INSERT INTO IMAGENS (NUMERO, TIPO, NOME, IMAGEM, EXTENSAO, SELECIONADO, DESCRICAO) VALUES (:N, 'exdigitais72', "
                                      ":NOME, :I, 'JPG', 'S', :D)"));
            img.setParam(QStringLiteral("D"), formTexto(400));
            img.setParam(QStringLiteral("N"), 9951 + i);
            img.setParam(QStringLiteral("NOME"), formTexto(60));
            img.setParam(QStringLiteral("I"), jpeg);
            img.execSQL();
        }
        SGBD()->TransImagens->commit();
        // A receipt of the inpatient's attendance paid with a promissory note, every text at full length.
        executa("INSERT INTO RECIBO (INDICE, CPS, CODIGOPAC, DATA, VALOR, VENCIMENTO, USER1) VALUES (9951, 72, 52, CURRENT_TIMESTAMP, 123456.78, "
                "CURRENT_DATE + 30, 1)");
        enche(QStringLiteral("RECIBO"), QStringLiteral("INDICE = 9951"), {QStringLiteral("EXCLUIDO")});
        executa("UPDATE RECIBO SET FORMAP = 'Z - Nota Promissória', CPFCNPJ = '52998224725' WHERE INDICE = 9951");
    }

    // Two stored versions of the inpatient's account in the audit, one of
    // forty items at full length and amounts of 9.999.999,99; a reception
    // desk of a long name for the queue ticket; three compounded products
    // of the attendance with long formulas.
    void auditoriaSenhaManipulados()
    {
        executa("INSERT INTO CPSAUDITORIATIPO (INDICE, DESCRICAO) VALUES (9951, :P0)", {formTexto(100, QStringLiteral("AUDITORIA"))});
        for (int v = 0; v < 2; ++v)
            executa("INSERT INTO CPSAUDITORIA (INDICE, CODIGOCPS, TRATAMENTO, DATA, USER1, TIPO, SERVICO, MATMED, OBSERVACAO) VALUES "
                    "(:P0, 72, :P1, CURRENT_TIMESTAMP, 1, 9951, 99999999.99, 99999999.99, :P2)",
                    {9951 + v, formTexto(100), formTexto(1000)});
        for (int i = 0; i < 40; ++i)
            executa("INSERT INTO CPSAUDITORIAITEM (INDICE, CPSAUDITORIA, DATA, HORA, DESCRICAO, QTDE, CODIGOAMB, CODIGOSERV, DHE, VALOR) VALUES "
                    "(:P0, 9952, CURRENT_DATE, CURRENT_TIME, :P1, 9999, '1234567890', 1, 'D', 9999999.99)",
                    {9951 + i, formTexto(200, QStringLiteral("ITEM %1").arg(i))});
        executa("INSERT INTO GUICHE (INDICE, GUICHE, NOME, APELIDO, NUMERO, ATIVO) VALUES (9951, 99, :P0, :P1, 999, 'S')",
                {formTexto(40, QStringLiteral("GUICHE")), formTexto(60)});
        executa("UPDATE GUICHE SET NOME = :P0", {formTexto(40, QStringLiteral("GUICHE"))});
        // A user-defined report over the patients, grouped by sex, with a total.
        executa("INSERT INTO RELATORIOS (INDICE, RELATORIO, SCRIPT, COLUNAS, ORIENTACAO, ZEBRA, ORDEM, LINHA, ATIVO) VALUES "
                "(9951, :P0, 'SELECT SEXO, CODIGOPAC, A_NOME, MAE, CODIGOPAC * 1234.56 AS VALOR FROM PACIENTE ORDER BY SEXO, CODIGOPAC', "
                "1, 'R', 'S', 'S', 'S', 'S')",
                {formTexto(50, QStringLiteral("RELATORIO"))});
        const char* campos[][5] = {{"SEXO", "Sexo", "4", "E", "N"}, {"CODIGOPAC", "Prontuário", "10", "D", "N"},
                                   {"A_NOME", "Nome", "40", "E", "N"}, {"MAE", "Mãe", "30", "E", "N"},
                                   {"VALOR", "Valor", "14", "D", "S"}};
        for (int i = 0; i < 5; ++i)
            executa("INSERT INTO RELATORIOS1 (SEQUENCIA, INDICE, ORDEM, CAMPO, TITULO, TAMANHO, ALINHAMENTO, MASCARA, TOTALIZA, GRUPO, TOTALGRUPO) "
                    "VALUES (:P0, 9951, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, :P7)",
                    {9951 + i, i, QLatin1String(campos[i][0]), QString::fromUtf8(campos[i][1]), QString::fromLatin1(campos[i][2]).toInt(),
                     QLatin1String(campos[i][3]), i == 4 ? QStringLiteral("#,##0.00") : QString(), QLatin1String(campos[i][4]),
                     i == 0 ? QStringLiteral("1") : QStringLiteral("0")});
        for (int i = 0; i < 3; ++i)
            executa("INSERT INTO CPSMANIPULADO (INDICE, CODIGOCPS, MANIPULADO, DESCRICAO, DATA, OBS, QTDE, TEXTO) VALUES "
                    "(:P0, 72, 1, :P1, CURRENT_DATE, :P2, 999, :P3)",
                    {9951 + i, formTexto(50, QStringLiteral("MANIPULADO %1").arg(i)), formTexto(300), formTexto(1500)});
    }

    // The rows the forms that printed none of their lists read, each over
    // pages: the professionals' notes, the account's bed changes, the
    // wound-care regions' items, the kits of the prescription's medicines,
    // the OPME of the day's surgeries and the fees beside the account.
    void linhasDosFormularios()
    {
        executa("UPDATE MEDICOS SET OBSERVACAO2 = :P0", {formTexto(tamanho("MEDICOS", "OBSERVACAO2", 2000))});
        // Forty days from bed to bed of the demo's wards.
        const int leitos[][2] = {{10, 101}, {20, 201}, {20, 203}, {10, 103}};
        for (int i = 0; i < 40; ++i)
            executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, DATAFIM, HORAFIM, A_ALA, LEITO, CODIGO, A_MEDICOS, JUSTIFICATIVA) "
                    "VALUES (:P0, 51, :P1, '08:00', :P2, '08:00', :P3, :P4, 1, 51, :P5)",
                    {9951 + i, QDate::currentDate().addDays(i - 40), QDate::currentDate().addDays(i - 39), leitos[i % 4][0], leitos[i % 4][1],
                     formTexto(tamanho("INTER4", "JUSTIFICATIVA", 40))});
        for (const int parte : {98, 5})
            for (int i = 0; i < 8; ++i)
                executa("INSERT INTO PELE_ITEM (INDICE, PELE, PARTE, TEXTO) VALUES (:P0, 9971, :P1, :P2)",
                        {9951 + parte * 10 + i, parte, formTexto(600, QStringLiteral("ITEM %1").arg(i))});
        executa("UPDATE NOTAMED2 SET A_KITS = 9951 WHERE SENECESSARIO <> 'S' OR SENECESSARIO IS NULL");
        for (int i = 0; i < 20; ++i)
            executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE, COBRAR, DISPENSAR, NOME) SELECT :P0, 9951, CODIGOMM, 999, 'S', 'S', :P1 "
                    "FROM MATMED ORDER BY CODIGOMM ROWS :P2 TO :P2",
                    {9951 + i, formTexto(50), i + 1});
        for (int i = 0; i < 40; ++i)
            for (int k = 0; k < 2; ++k)
                executa("INSERT INTO MARCACIROPME (INDICE, MARCACAO, CODIGOMM, QTDE, DATA1, USER1, DESCRICAO, VALOR) SELECT FIRST 1 :P0, :P1, "
                        "CODIGOMM, 999.5, CURRENT_TIMESTAMP, 1, :P2, 9999999.99 FROM MATMED ORDER BY CODIGOMM",
                        {99510 + i * 2 + k, 9600 + i, formTexto(50, QStringLiteral("OPME %1").arg(k))});
        // Fees of the professional 51 recorded beside the account (the
        // individual fee guide's items), with their technique.
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, COBRAR, QUANTIDADE, VALOR, DATA, HORA, TECNICA) "
                "SELECT FIRST 12 GEN_ID(GEN_CPS2, 1), 72, CODIGOSERV, A_CODAMB, 51, 'H', 999, 9999999.99, CURRENT_DATE, CURRENT_TIME, '2' "
                "FROM SERVICOS WHERE CHAR_LENGTH(TRIM(A_CODAMB)) = 8 ORDER BY CODIGOSERV");
    }

    // The rows five more forms read, each over pages: every section of the
    // latest prescription of the attendance (the one its sheet prints), the
    // nutrition of every inpatient, the infection committee's forms of the
    // month of both kinds and the controlled products issued, and the
    // attendance's principal procedure among its lines.
    void listasQueFaltavam()
    {
        const int prescricao = valor("SELECT MAX(A_NOTAMED) FROM NOTAMED WHERE CODIGOCPS = 72").toInt();
        const std::pair<const char*, const char*> secoes[] = {{"NOTAMEDDIETA", "CODIGO"}, {"NOTAMED4", "SEQUENCIA"}, {"NOTAMED5", "SEQUENCIA"},
                                                              {"NOTAMED6", "SEQUENCIA"},   {"NOTAMED8", "SEQUENCIA"}, {"NOTAMED9", "SEQUENCIA"},
                                                              {"NOTAMED10", "SEQUENCIA"},  {"NOTAMED12", "SEQUENCIA"}, {"NOTAMED13", "SEQUENCIA"}};
        for (const auto& [tabela, chave] : secoes)
            for (int i = 0; i < 4; ++i) {
                const int k = 99810 + i;
                executa(QStringLiteral("INSERT INTO %1 (%2, PRESCRICAO) VALUES (:P0, :P1)").arg(QLatin1String(tabela), QLatin1String(chave)),
                        {k, prescricao});
                enche(QLatin1String(tabela), QStringLiteral("%1 = %2").arg(QLatin1String(chave)).arg(k),
                      {QLatin1String(chave), QStringLiteral("PRESCRICAO"), QStringLiteral("SUSPENSO")});
            }
        executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, A_DATA1, CODIGOAMB, CODIGOSERV, OBS) SELECT FIRST 6 99810 + CODIGOSERV, :P0, "
                "72, CURRENT_TIMESTAMP, A_CODAMB, CODIGOSERV, :P1 FROM SERVICOS WHERE CHAR_LENGTH(TRIM(A_CODAMB)) = 8 ORDER BY CODIGOSERV",
                {prescricao, formTexto(tamanho("NOTAMED3", "OBS", 200))});
        executa("INSERT INTO CPS6 (SEQUENCIA, CODIGOCPS6, PRESCRICAO, CODIGOSERV, CODIGOAMB, QTDE, PROCEDIMENTO) SELECT FIRST 6 99810 + CODIGOSERV, "
                "72, :P0, CODIGOSERV, A_CODAMB, 99, A_NOME FROM SERVICOS WHERE CHAR_LENGTH(TRIM(A_CODAMB)) = 8 ORDER BY CODIGOSERV",
                {prescricao});
        // Each inpatient of today on a diet, every meal written at length.
        executa("INSERT INTO DIETA (CODIGO, DESCRICAO, RESUMO) VALUES (9951, :P0, 'BRANDA')", {formTexto(tamanho("DIETA", "DESCRICAO", 50))});
        executa("INSERT INTO CPSNUT (CODIGOCPS, DIETA, DESJEJUM, COLACAO, ALMOCO, LANCHE, JANTAR, CEIA, DIAGNOSTICO1) SELECT CODIGOCPS, 9951, :P0, "
                ":P0, :P0, :P0, :P0, :P0, :P0 FROM OCUPLEITO2025(CURRENT_DATE, 'N', '23:59:59')",
                {formTexto(300)});
        enche(QStringLiteral("CPSNUT"), QStringLiteral("DIETA = 9951"));
        // Forty forms of the committee over the month, half of each kind,
        // copies of the fixture's one at full length.
        QStringList colunas;
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'CCIH' AND F.RDB$COMPUTED_BLR IS NULL "
                                    "AND R.RDB$FIELD_NAME NOT IN ('INDICE', 'DATA', 'DATAINICIO', 'TIPO')"));
            for (q.open(); !q.eof(); q.next()) colunas << q.field(0)->asString();
        }
        const QString lista = colunas.join(QStringLiteral(", "));
        const QDateTime agora = QDateTime(QDate::currentDate(), QTime(8, 0));
        for (int i = 0; i < 40; ++i)
            executa(QStringLiteral("INSERT INTO CCIH (INDICE, DATA, DATAINICIO, TIPO, %1) SELECT :P0, :P1, :P1, :P2, %1 FROM CCIH WHERE INDICE = 9951")
                        .arg(lista),
                    {99510 + i, agora.addDays(-(i % 28)).addSecs(60 * i), i % 2 ? QStringLiteral("S") : QStringLiteral("N")});
        {
            db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
            q.setSql(QStringLiteral("UPDATE PRODUTOS SET CCIH = 'S' WHERE NUMERO > 100000"));
            q.execSQL();
            SGBD()->TransAlmoxa->commit();
        }
        // The principal procedure of the attendance is one of its lines.
        executa("UPDATE CPS1 SET PRINCIPAL = (SELECT FIRST 1 CODIGOAMB FROM CPS2 WHERE CODIGOCPS2 = 72 AND CHAR_LENGTH(TRIM(CODIGOAMB)) = 8 "
                "ORDER BY INDICE) WHERE CODIGOCPS = 72");
    }

    // Every phone column of every table of the main, stock and assets
    // databases at a landline's ten digits, the mobile columns (CELULAR...)
    // at a mobile's eleven: stored as the boxes store them, digits only.
    void telefones()
    {
        for (const auto& [banco, tr] : {std::pair{SGBD()->Fatura, SGBD()->TransFatura}, std::pair{SGBD()->Almoxa, SGBD()->TransAlmoxa},
                                        std::pair{SGBD()->Patrim, SGBD()->TransPatrim}}) {
            std::vector<std::pair<QString, QString>> colunas;
            std::vector<int> tamanhos;
            {
                db::Query q(banco, tr);
                q.setSql(QStringLiteral(
                    "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF "
                    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                    "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL AND F.RDB$FIELD_TYPE IN (14, 37) "
                    "AND F.RDB$COMPUTED_BLR IS NULL ORDER BY 1, 2"));
                for (q.open(); !q.eof(); q.next())
                    if (core::ColunaDeTelefone(q.field(1)->asString()) && q.field(2)->asInteger() >= kFormTelefoneFixo.size()) {
                        colunas.emplace_back(q.field(0)->asString(), q.field(1)->asString());
                        tamanhos.push_back(q.field(2)->asInteger());
                    }
            }
            for (size_t i = 0; i < colunas.size(); ++i) {
                const auto& [tabela, coluna] = colunas[i];
                const bool celular = coluna.section(QLatin1Char('_'), -1).startsWith(QLatin1String("CELULAR")) &&
                                     tamanhos[i] >= kFormTelefoneCelular.size();
                db::Query u(banco, tr);
                u.setSql(QStringLiteral("UPDATE %1 SET %2 = :P0").arg(tabela, coluna));
                u.setParam(QStringLiteral("P0"), celular ? kFormTelefoneCelular : kFormTelefoneFixo);
                u.execSQL();
            }
            // Retaining: the shared datasets already open stay open.
            tr->commitRetaining();
        }
        // The header company's row, when already read, read again with them.
        if (DadosEmpresa() && DadosEmpresa()->Empresas->active()) {
            DadosEmpresa()->Empresas->close();
            DadosEmpresa()->Empresas->open();
        }
    }

    // Columns of a table (name, kind, characters) that are no part of a unique key.
    struct Coluna {
        QString nome;
        int tipo = 0;   // RDB$FIELD_TYPE: 14 CHAR, 37 VARCHAR
        int tamanho = 0;
    };
    std::vector<Coluna> colunas(const QString& tabela, bool unicas = false)
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral(
            "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$CHARACTER_LENGTH, 0) FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE IN (14, 37) "
            "AND F.RDB$COMPUTED_BLR IS NULL AND (:U = 1 OR NOT EXISTS (SELECT 1 FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
            "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = RF.RDB$RELATION_NAME AND I.RDB$UNIQUE_FLAG = 1 AND S.RDB$FIELD_NAME = "
            "RF.RDB$FIELD_NAME)) ORDER BY RF.RDB$FIELD_POSITION"));
        q.setParam(QStringLiteral("T"), tabela);
        q.setParam(QStringLiteral("U"), unicas ? 1 : 0);
        q.open();
        std::vector<Coluna> out;
        for (; !q.eof(); q.next()) out.push_back({q.field(0)->asString(), q.field(1)->asInteger(), q.field(2)->asInteger()});
        return out;
    }

    // The name-like columns of the tables forms print from, at full length:
    // each keeps what it held first, so that rows stay apart.
    void alonga()
    {
        static const QRegularExpression nomes(QStringLiteral(
            "^(A_NOME|NOME|NOMEPAC|MAE|PAI|ENDERECO|BAIRRO|CIDADE|RAZAOSOCIAL|FANTASIA|DESCR|DESCRICAO|SEGURADO|NATURALIDADE|"
            "RESPONSAVEL|COMPLEMENTO|PACIENTE|PROFISSAO|EMAIL|HTML1|OBSERVACAO|PROCEDIMENTO|ESPECIALIDADE)$"));
        for (const char* t : {"PACIENTE", "EMPRESAS", "MEDICOS", "CONVENIO", "ALAS", "LEITOS", "ESPECIALIDADE", "CID", "SERVICOS",
                              "MEDICOSOLICITANTE", "MATMED", "MARCACAO", "SOLICITAGUIA2", "CPS1"}) {
            const QString tabela = QLatin1String(t);
            // The company's name is its key, referred to by no other table.
            for (const Coluna& c : colunas(tabela, tabela == QLatin1String("EMPRESAS"))) {
                if (c.tamanho < 8 || !nomes.match(c.nome).hasMatch()) continue;
                executa(QStringLiteral("UPDATE %1 SET %2 = LEFT(TRIM(COALESCE(%2, '')) || ' ' || :P0, %3)").arg(tabela, c.nome).arg(c.tamanho),
                        {formTexto(c.tamanho)});
            }
        }
    }

    // Every text column of the row at full length, every flag set: full boxes.
    void enche(const QString& tabela, const QString& onde, const QStringList& deixa = {})
    {
        for (const Coluna& c : colunas(tabela)) {
            if (deixa.contains(c.nome)) continue;
            const QString v = c.tamanho == 1 ? QStringLiteral("S") : formTexto(c.tamanho);
            executa(QStringLiteral("UPDATE %1 SET %2 = :P0 WHERE %3").arg(tabela, c.nome, onde), {v});
        }
    }

    // Characters a text column takes; `texto` for a text blob.
    int tamanho(const char* tabela, const char* coluna, int texto)
    {
        const QVariant n = valor("SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                 "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :P0 AND RF.RDB$FIELD_NAME = :P1",
                                 {QLatin1String(tabela), QLatin1String(coluna)});
        const QVariant c = valor("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                 "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :P0 AND RF.RDB$FIELD_NAME = :P1",
                                 {QLatin1String(tabela), QLatin1String(coluna)});
        return n.toInt() == 261 || c.isNull() ? texto : c.toInt();
    }

    // Lists that run to several pages.
    void linhas()
    {
        const QDate hoje = QDate::currentDate();
        // Vital signs of the inpatient every hour of two days, each with every drain and three medicines.
        for (int i = 0; i < 40; ++i) {
            const QDateTime quando(hoje.addDays(-1), QTime(0, 0));
            const int evolucao = valor("SELECT GEN_ID(GEN_EVOLUCAO, 1) FROM RDB$DATABASE").toInt();
            executa("INSERT INTO EVOLUCAOENF (EVOLUCAO, CODIGOCPS, TIPO, DATAHORA, CONTEUDO, IMPRESSO, DATA1, USER1, TEMPERATURA, FR, FC, PAS, "
                    "PAD, PAM, PIC, SO2, GLICEMIA, DOR, VO, IV, MED, SANGUE, DIURESE, GI, HEMODIALISE, DRENOTORAXD, DRENOTORAXE, DRENOBLAKED, "
                    "DRENOBLAKEE, DRENOPENROSED, DRENOPENROSEE, DVE, DRENOTUBULARD, DRENOTUBULARE, DRENOPORTOVACD, DRENOPORTOVACE, VAC) "
                    "VALUES (:P0, 72, '7', :P1, 'SINAIS VITAIS', 'N', :P1, 1, 38.5, 28, 128, 188, 118, 141.3, 25, 99, 388, 10, 1800, 2500, "
                    "1500, 1200, 2800, 1500, 3000, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250, 1250)",
                    {evolucao, quando.addSecs(i * 3600)});
            for (int m = 0; m < 3; ++m)
                executa("INSERT INTO MEDICAMENTOBALANCO (INDICE, NUMERO, CODIGOMM, NOME, QUANTIDADE) VALUES (GEN_ID(GEN_MEDICAMENTOBALANCO, 1), "
                        ":P0, 1, :P1, 1250)",
                        {evolucao, formTexto(50, QStringLiteral("SORO FISIOLOGICO %1").arg(m))});
        }
        // The hand-over: thirty notes of the day with long texts.
        for (int i = 0; i < 30; ++i)
            executa("INSERT INTO PASSAPLANTAO (DATA, CODMEDICO, ESPEC, CRM, CODIGOCPS, OBSERVMED, OBSERVENF, PENDENCIA, USER1) "
                    "VALUES (:P0, 51, '01', '5100123456', :P1, :P2, :P3, :P4, 1)",
                    {QDateTime(hoje, QTime(8, 0)).addSecs(i * 60), 71 + i % 3, formTexto(tamanho("PASSAPLANTAO", "OBSERVMED", 2000)),
                     formTexto(tamanho("PASSAPLANTAO", "OBSERVENF", 2000)), formTexto(tamanho("PASSAPLANTAO", "PENDENCIA", 2000))});
        // The book: sixty appointments of the day with the professional 51.
        for (int i = 0; i < 60; ++i)
            executa("INSERT INTO MARCACAO (NUMERO, A_MEDICOS, DATA, HORA, CODIGOPAC, PACIENTE, TELEFONE, TELEFONEAUX, CONVENIO, CODIGOAMB, STATUS, "
                    "CODIGO, CADASTRADOEM) VALUES (GEN_ID(GEN_MARCACAO, 1), 51, :P0, :P1, 52, :P2, '7198765432', '7133221100', 1, '10101012', "
                    ":P3, 1, :P0)",
                    {hoje, QTime(10, 0).addSecs(i * 600), formTexto(50, QStringLiteral("PACIENTE %1").arg(i)), i % 5 == 4 ? 9 : 1});
        // The bedside controls of the inpatient: four kinds every two hours.
        for (int i = 0; i < 24; ++i)
            for (int tipo = 0; tipo < 4; ++tipo)
                executa("INSERT INTO CPSCONTROLEPAC (CODIGOCPS, DATAHORA, TIPO, VALOR, OBSERVACAO) VALUES (72, :P0, :P1, :P2, :P3)",
                        {QDateTime(hoje.addDays(-1), QTime(0, 0)).addSecs(i * 7200), formTexto(50, QStringLiteral("CONTROLE %1").arg(tipo)),
                         36.5 + (i % 7) * 0.3 + tipo * 20, formTexto(200)});
        enche(QStringLiteral("MARCACAO"), QStringLiteral("NUMERO = 52"), {QStringLiteral("TELEFONE"), QStringLiteral("TELEFONEAUX")});
        // The demo nursing diagnoses' answers at full length.
        executa("UPDATE PRONTUARIO SET PRONT_RESPOSTA = :P0 WHERE PRONT_CPS IN (SELECT INDICE FROM PRESC_ENF_NOVA WHERE CODIGOCPS = 72) "
                "AND PRONT_RESPOSTA IS NOT NULL",
                {formTexto(tamanho("PRONTUARIO", "PRONT_RESPOSTA", 2000))});
        // Two nursing consultations of the inpatient, twenty long answers each.
        for (int c = 0; c < 2; ++c) {
            const int consulta = valor("SELECT GEN_ID(GEN_CONSULTAENF, 1) FROM RDB$DATABASE").toInt();
            executa("INSERT INTO CONSULTAENF (INDICE, COD_CPS, COD_PAC, DATA, OBS, USER1) VALUES (:P0, 72, 52, CURRENT_TIMESTAMP, :P1, 1)",
                    {consulta, formTexto(1500)});
            for (int i = 0; i < 20; ++i)
                executa("INSERT INTO CONSULTAENF2 (IND_CONSENF, PERGUNTA, RESPOSTA, OBSERV, USER1) VALUES (:P0, :P1, :P2, :P3, 1)",
                        {consulta, formTexto(200, QStringLiteral("PERGUNTA %1 %2").arg(c).arg(i)),
                         formTexto(200, QStringLiteral("RESPOSTA %1 %2").arg(c).arg(i)), formTexto(1000)});
        }
        // The demo nursing assessment and history with every answer at full length.
        enche(QStringLiteral("AVALIACAOENF"), QStringLiteral("INDICE = 1"));
        enche(QStringLiteral("HIS_ENFERMAGEM"), QStringLiteral("INDICE = 9901"));
        // An intensivist's visit of the inpatient with every answer given, the insulin by vein.
        visita = valor("SELECT GEN_ID(GEN_VISITA_INTENSIVISTA, 1) FROM RDB$DATABASE").toInt();
        executa("INSERT INTO VISITA_INTENSIVISTA (INDICE, CODIGOCPS, DATA) VALUES (:P0, 72, CURRENT_TIMESTAMP)", {visita});
        enche(QStringLiteral("VISITA_INTENSIVISTA"), QStringLiteral("INDICE = %1").arg(visita));
        executa("UPDATE VISITA_INTENSIVISTA SET VIA_ADM_INSULINA = '2' WHERE INDICE = :P0", {visita});
        // The demo wound-care record with every box of its regions filled.
        enche(QStringLiteral("PELEGRUPO_INFO"), QStringLiteral("INDICE = 9971"));
        enche(QStringLiteral("PELEGRUPO"), QStringLiteral("PELE = 9971"));
        // A skin-lesion prevention record of the inpatient with three regions.
        pele = valor("SELECT GEN_ID(GEN_PELE_INFO, 1) FROM RDB$DATABASE").toInt();
        executa("INSERT INTO PELE_INFO (INDICE, A_MEDICOS, CODIGOCPS, DATA) VALUES (:P0, 51, 72, CURRENT_TIMESTAMP)", {pele});
        enche(QStringLiteral("PELE_INFO"), QStringLiteral("INDICE = %1").arg(pele));
        for (const int parte : {28, 44, 98}) {
            const int r = valor("SELECT GEN_ID(GEN_PELE, 1) FROM RDB$DATABASE").toInt();
            executa("INSERT INTO PELE (INDICE, PELE, PARTEDOCORPO) VALUES (:P0, :P1, :P2)", {r, pele, parte});
            enche(QStringLiteral("PELE"), QStringLiteral("INDICE = %1").arg(r));
        }
        // The inpatient's prescription: twenty-five items with long names,
        // routes and posologies, and a document of a long text.
        for (int i = 0; i < 25; ++i)
            executa("INSERT INTO CPS7 (SEQUENCIA, CODIGOCPS7, CODIGOMM, NOME, POSOLOGIA, TIPO_ADM, TIPO_APRES, MEDICAMENTO, QUANTIDADE, "
                    "TIPO_POSOLOGIA) VALUES (GEN_ID(GEN_CPS7, 1), 72, 1, :P0, '1', :P1, :P2, :P3, 99999, :P4)",
                    {formTexto(200, QStringLiteral("MEDICAMENTO %1").arg(i)), formTexto(120, QStringLiteral("VIA %1").arg(i % 3)),
                     formTexto(120, QStringLiteral("COMPRIMIDO")), formTexto(120, QStringLiteral("MEDICAMENTO %1").arg(i)), formTexto(120)});
        executa("INSERT INTO CPSIMPRESSO (INDICE, CODIGOCPS, TIPO, TITULO, TEXTO, A_MEDICOS, CODIGOPAC, USER1) "
                "VALUES (GEN_ID(GEN_CPSIMPRESSO, 1), 72, 'RECEITA', :P0, :P1, 51, 52, 1)",
                {formTexto(60), formTexto(6000)});
    }

    // The inpatient's own records at full length: a physician's bulletin,
    // an extension request, a blood request with the compatibility tests of
    // many bags, the term templates in both orientations, the ICU records, a
    // prescription with many items and exams, an antimicrobial request, more
    // nursing care items, the nutrition prescriptions, the account parts and
    // the record sheets.
    // Forty more surgeries of the day, copies of the demo's lengthened
    // bookings in both rooms and for both surgeons, each starting at a
    // quarter hour of its own (one start per room and time):
    // the surgical centre's lists and maps run to several pages.
    void cirurgias()
    {
        QStringList colunas;
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                                    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'MARCACIRURGIA' AND F.RDB$COMPUTED_BLR IS NULL "
                                    "AND R.RDB$FIELD_NAME NOT IN ('NUMERO', 'HORA', 'HORA1')"));
            for (q.open(); !q.eof(); q.next()) colunas << q.field(0)->asString();
        }
        const QString lista = colunas.join(QStringLiteral(", "));
        for (int i = 0; i < 40; ++i)
            executa(QStringLiteral("INSERT INTO MARCACIRURGIA (NUMERO, HORA, HORA1, %1) SELECT :P0, :P1, :P1, %1 FROM MARCACIRURGIA WHERE NUMERO = :P2")
                        .arg(lista),
                    {9600 + i, QTime(6, 7).addSecs(900 * i), 51 + i % 4});
    }

    // The nursing triage of the attendance, three times over (its admission
    // sheet prints each), every text at full length.
    void triagem()
    {
        for (int i = 0; i < 3; ++i) {
            executa("INSERT INTO CPSTRIAGEM (INDICE, CODIGOCPS) VALUES (:P0, 72)", {9951 + i});
            enche(QStringLiteral("CPSTRIAGEM"), QStringLiteral("INDICE = %1").arg(9951 + i), {QStringLiteral("CODIGOCPS")});
        }
    }

    void internacao()
    {
        const auto longo = [this](const char* tabela, const char* coluna) { return formTexto(tamanho(tabela, coluna, 3000)); };
        executa("INSERT INTO BOLETIM (NUMERO, CODIGOCPS, A_MEDICOS, CONSCIENCIA, NUTRICAO, VENTILACAO, IMPRESSAO, OBSERVACAO, DATAUSER1, USER1) "
                "VALUES (9951, 72, 51, '1', '2', '3', '4', :P0, CURRENT_TIMESTAMP, 1)",
                {longo("BOLETIM", "OBSERVACAO")});
        enche(QStringLiteral("BOLETIM"), QStringLiteral("NUMERO = 9951"), {QStringLiteral("CONSCIENCIA"), QStringLiteral("NUTRICAO"),
                                                                          QStringLiteral("VENTILACAO"), QStringLiteral("IMPRESSAO")});
        executa("INSERT INTO PRORROGACAO (NUMERO, CODIGOCPS, A_MEDICOS, DATA, TIPO, DIARIAS, TIPOINT, DIAGNOSTICO, HISTORICO, RESULTADOS, "
                "DESCPROCEDIMENTO, PROCEDIMENTO) VALUES (9951, 72, 51, CURRENT_TIMESTAMP, '1', 999, '1', :P0, :P0, :P0, :P1, '3100301000')",
                {longo("PRORROGACAO", "HISTORICO"), formTexto(tamanho("PRORROGACAO", "DESCPROCEDIMENTO", 300))});
        executa("INSERT INTO SANGUE (CODIGO, CODIGOCPS, A_MEDICOS, DATA, TRANSFUSAO, HEMACIAS, PLASMA, PLAQUETA) "
                "VALUES (9951, 72, 51, CURRENT_TIMESTAMP, '1', 'S', 'S', 'S')");
        for (int i = 0; i < 60; ++i)
            executa("INSERT INTO COMPATSANGUE (CODIGO, CODIGOPAC, DATA, BOLSA, VALIDADE, GRUPO, RH, HC, PAI, TA, GRAUS, AGM, COMPATIVEL, "
                    "HEMACIAS, PLASMA, PLAQUETA) VALUES (:P0, 52, CURRENT_TIMESTAMP, 999999999, CURRENT_TIMESTAMP, 'AB', '-', 'NEGAT', "
                    "'NEG', 32767, 32767, 32767, 'SIM', 'S', 'S', 'S')",
                    {9951 + i});
        for (const char* layout : {"V", "H"})
            executa("INSERT INTO MEMORANDO (INDICE, DESCRICAO, TIPO, TEXTO, ASSINATURA, LAYOUT) VALUES "
                    "((SELECT COALESCE(MAX(INDICE), 0) + 1 FROM MEMORANDO), :P0, 'Termo Paciente', :P1, 'S', :P2)",
                    {formTexto(tamanho("MEMORANDO", "DESCRICAO", 100), QStringLiteral("TERMO DE CONSENTIMENTO")),
                     formTexto(6000), QLatin1String(layout)});
        // The newest ICU records (the physician's evolutions, the admission
        // note and the discharge report are the clinical documents').
        for (const char* t : {"CULTURAADM", "ANTIBIOTICOS", "DROGASCONTINUAS", "VENTILACAO", "ACENTRAL"}) {
            executa(QStringLiteral("INSERT INTO %1 (INDICE, CODIGOCPS, DATA) VALUES (9951, 72, CURRENT_TIMESTAMP)").arg(QLatin1String(t)));
            enche(QLatin1String(t), QStringLiteral("INDICE = 9951"));
        }
        executa("UPDATE ANTIBIOTICOS SET DATAINICIO = CURRENT_TIMESTAMP - 3, DATAFIM = CURRENT_TIMESTAMP WHERE INDICE = 9951");
        // A prescription of two days ago with many items at full length:
        // diets, solutions, medicines (one suspended with its reason) and exams.
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, A_MEDICOS, CODIGO, A_CODIGO1, USER1, DATA1, DATAHORAVALIDADEINI, "
                "DATAHORAVALIDADE, HORAINICIO, REPOUSO) VALUES (9951, 72, CURRENT_DATE - 2 + TIME '06:00', 51, 51, 51, 1, CURRENT_DATE - 2, "
                "CURRENT_DATE - 2 + TIME '07:00', CURRENT_DATE - 1 + TIME '07:00', 7, :P0)",
                {formTexto(tamanho("NOTAMED", "REPOUSO", 200))});
        // A non-standard medicine request of that prescription.
        executa("INSERT INTO PRODNPADRAO (INDICE, PRESCRICAO) VALUES (9951, 9951)");
        enche(QStringLiteral("PRODNPADRAO"), QStringLiteral("INDICE = 9951"));
        // A pre-anaesthetic evaluation and consultation of the demo inpatient
        // and his two OPME requests, every text at full length.
        executa("INSERT INTO AVALIA_ANEST (INDICE, CODIGOPAC, DATA, ALTURA) VALUES (9951, 52, CURRENT_DATE, 1.755)");
        enche(QStringLiteral("AVALIA_ANEST"), QStringLiteral("INDICE = 9951"), {QStringLiteral("AVALIACAO"), QStringLiteral("CONDUTA")});
        executa("INSERT INTO CONSULTA_ANES (INDICE, CODIGOPAC, DATA, FC, FR, HT, HG, LEUCOGRAMA, GLICEMIA, COAGULOGRAMA) VALUES "
                "(9951, 52, CURRENT_DATE, 120, 24, 45.5, 15.2, 12000, 99, 13.5)");
        enche(QStringLiteral("CONSULTA_ANES"), QStringLiteral("INDICE = 9951"), {QStringLiteral("CONSULTA")});
        executa("INSERT INTO OPME (INDICE, CODIGOPAC, TIPOCIRURGIA, PREVISAO, CREMEB, DATASINC1, QTDPROC1, QTDPROC2, QTDPROC3, QTDPROC4, QTDPROC5, QTDPROC6, QTDPROC7, QTDPROC8, QTDPROC9, QTDMAT1, QTDMAT2, QTDMAT3, QTDMAT4, QTDMAT5, QTDMAT6, QTDMAT7, QTDMAT8) VALUES "
                "(9951, 52, 1, CURRENT_DATE + 7, 123456, CURRENT_TIMESTAMP, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999)");
        enche(QStringLiteral("OPME"), QStringLiteral("INDICE = 9951"));
        executa("INSERT INTO OPMEP (INDICE, CODIGOPAC, DATACIRURGIA, MARGEMCOMERCIAL, QTD, UNITARIO, QTD1, UNITARIO1, QTD2, UNITARIO2, QTD3, UNITARIO3, QTD4, UNITARIO4, QTD5, UNITARIO5, QTD6, UNITARIO6, QTD7, UNITARIO7, QTD8, UNITARIO8, QTD9, UNITARIO9) VALUES "
                "(9951, 52, CURRENT_DATE + 7, 12.5, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99, 999, 99999.99)");
        enche(QStringLiteral("OPMEP"), QStringLiteral("INDICE = 9951"));
        for (int i = 0; i < 3; ++i)
            executa("INSERT INTO NOTAMEDDIETA (CODIGO, PRESCRICAO, DIETA) VALUES (:P0, 9951, :P1)",
                    {9951 + i, formTexto(tamanho("NOTAMEDDIETA", "DIETA", 70), QStringLiteral("DIETA %1").arg(i))});
        for (int i = 0; i < 4; ++i) {
            executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, QUANTIDADE) VALUES (:P0, 9951, 32767)", {9951 + i});
            enche(QStringLiteral("NOTAMED12"), QStringLiteral("SEQUENCIA = %1").arg(9951 + i), {QStringLiteral("SUSPENSO")});
        }
        for (int i = 0; i < 30; ++i)
            executa("INSERT INTO NOTAMED2 (A_NOTAMED, SEQUENCIA, ORDEM, MEDICAMENT, POSOLOGIA, QUANTIDADE, VIA, DILUENTE, OBS, A_KITS, "
                    "SENECESSARIO, SUSPENSO, SUSPENSO_DATA, SUSPENSO_JUSTIF, SUSPENSO_USER) VALUES (9951, :P0, :P0, :P1, :P2, 9999, :P3, :P4, "
                    ":P5, 0, 'N', :P6, CURRENT_TIMESTAMP, :P7, 1)",
                    {9951 + i, formTexto(tamanho("NOTAMED2", "MEDICAMENT", 120), QStringLiteral("MEDICAMENTO %1").arg(i)),
                     formTexto(tamanho("NOTAMED2", "POSOLOGIA", 60)), formTexto(tamanho("NOTAMED2", "VIA", 20)),
                     formTexto(tamanho("NOTAMED2", "DILUENTE", 150)), formTexto(tamanho("NOTAMED2", "OBS", 200)),
                     i % 10 == 9 ? QStringLiteral("S") : QStringLiteral("N"), formTexto(1000)});
        for (int i = 0; i < 25; ++i)
            executa("INSERT INTO NOTAMED3 (SEQUENCIA, A_NOTAMED, CODIGOCPS, A_DATA1, CODIGOAMB, CODIGOSERV, POSOLOGIA, PROGRAMADO, MNM, "
                    "SELECAO, URGENTE, JUSTIFICATIVA, A_MEDICOS) SELECT FIRST 1 :P0, 9951, 72, CURRENT_TIMESTAMP, A_CODAMB, CODIGOSERV, :P1, "
                    "CURRENT_TIMESTAMP, :P2, 'S', 'S', :P3, 51 FROM SERVICOS WHERE CHAR_LENGTH(TRIM(A_CODAMB)) = 8 ORDER BY CODIGOSERV",
                    {9951 + i, formTexto(tamanho("NOTAMED3", "POSOLOGIA", 60)), formTexto(tamanho("NOTAMED3", "MNM", 10)), formTexto(2000)});
        // An antimicrobial request (the exam requests are the clinical documents').
        executa("INSERT INTO CCIH (INDICE, CPS, PRESCRICAO, DATA, DATAINICIO, DATAFINAL, CODIGOMED, TEMPO2, TEMPO3, TEMPO4, TEMPO5) VALUES "
                "(9951, 72, 9951, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, CURRENT_DATE + 7, 51, 999, 999, 999, 999)");
        enche(QStringLiteral("CCIH"), QStringLiteral("INDICE = 9951"), {QStringLiteral("TIPOINFECCAO")});
        executa("UPDATE CCIH SET CID1 = 'K35' WHERE INDICE = 9951");
        // The demo nursing prescription with many more care items, the
        // nutrition prescriptions, the account parts and the record sheets
        // of the inpatient at full length.
        for (int i = 0; i < 30; ++i)
            executa("INSERT INTO PRESCRICAOENF1 (INDICE, PRESCRICAO, DESCRICAO, GRUPO, POSOLOGIA, DOSE, OBSERVACAO, APR08, CHK08) VALUES "
                    "(GEN_ID(GEN_PRESCRICAOENF1, 1), 1, :P0, :P1, :P2, :P3, :P4, 'S', 'S')",
                    {formTexto(500, QStringLiteral("CUIDADO %1").arg(i)), formTexto(tamanho("PRESCRICAOENF1", "GRUPO", 60)),
                     formTexto(tamanho("PRESCRICAOENF1", "POSOLOGIA", 30)), formTexto(tamanho("PRESCRICAOENF1", "DOSE", 20)),
                     formTexto(tamanho("PRESCRICAOENF1", "OBSERVACAO", 60))});
        enche(QStringLiteral("NUTRICAO"), QStringLiteral("CODIGOCPS = 72"), {QStringLiteral("ESTADO_NUTRICIONAL")});
        executa("UPDATE INTER2 SET OBSERVACAO = :P0 WHERE CODIGOINT = 72", {formTexto(tamanho("INTER2", "OBSERVACAO", 200))});
        enche(QStringLiteral("TAB_HISTORICODEE"), QStringLiteral("CODIGOCPS = 72"));
    }

    QVariantMap chaves() const
    {
        return {{QStringLiteral("CODIGOCPS"), 72},  {QStringLiteral("CODIGOPAC"), 52},    {QStringLiteral("DATA"), QDate::currentDate()},
                {QStringLiteral("MEDICO"), 51},     {QStringLiteral("MARCACAO"), 52},     {QStringLiteral("BOLETIM"), 951},
                {QStringLiteral("SOLICITACAO"), 951}, {QStringLiteral("PELE"), pele},
                {QStringLiteral("CURATIVO"), 9971}, {QStringLiteral("AVALIACAOENF"), 1},
                {QStringLiteral("HISTORIAENF"), 9901}, {QStringLiteral("CONTA"), 51},
                {QStringLiteral("PEDIDO"), 951},    {QStringLiteral("VISITA"), visita}, {QStringLiteral("DEVOLUCAO"), 951},
                {QStringLiteral("PRODNPADRAO"), 9951}, {QStringLiteral("AVALIACAO"), 9951},
                {QStringLiteral("CONSULTAANES"), 9951}, {QStringLiteral("OPME"), 9951},
                {QStringLiteral("OPMEP"), 9951}, {QStringLiteral("COVID"), 9951}, {QStringLiteral("RELATORIO"), 9951}};
    }

    report::Document formulario(const QString& nome)
    {
        const report::FormRegistry::Factory f = registro.factory(nome);
        if (!f) {
            ADD_FAILURE() << "formulário não registrado: " << s(nome);
            return {};
        }
        return f(chaves());
    }

    report::FormRegistry registro;
    int pele = 0;
    int visita = 0;
    // A form that says something while it lays out (a specialty without its
    // occupation code, say) is answered, never left waiting.
    tav::test::ScriptedMessages mensagens;
};

class FormulariosCompletos : public FormulariosCompletosBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(FormulariosCompletos, SemSobreposicaoCorteOuTextoForaDaFolha)
{
    const QString nome = QString::fromStdString(GetParam());
    const int antes = report::reportsLaidOut;
    const report::Document doc = formulario(nome);
    ASSERT_GT(doc.pageCount(), 0) << "o formulário não imprimiu nada com os dados completos";
    // TAV_FORMULARIOS_PDF names a folder that gets each form as a PDF, to look at.
    if (const QString pasta = qEnvironmentVariable("TAV_FORMULARIOS_PDF"); !pasta.isEmpty()) {
        QString erro;
        EXPECT_TRUE(report::exportPdf(doc, QDir(pasta).filePath(nome + QStringLiteral(".pdf")), &erro)) << s(erro);
    }
    // TAV_FORMULARIOS_BANDAS lists the bands whose items reach below their
    // height: where a band fits is decided by its extent, so their forms'
    // pages are filled to their end by the fixture.
    if (qEnvironmentVariableIsSet("TAV_FORMULARIOS_BANDAS"))
        for (const report::DeepBand& b : doc.deepBands) std::printf("banda funda: %s: %s\n", qPrintable(nome), qPrintable(b.band));
    const QStringList falhas = formFalhas(doc) + formCodigosIlegiveis(doc) + formTelefonesSemMascara(doc);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.size() << " falhas em " << s(nome) << ":\n" << s(falhas.mid(0, 40).join(QLatin1Char('\n')));

    // Each band whose items reach below its height laid out again at a
    // page's end: the page it was first placed on made short enough that
    // the band fits by its height (and growth) just so, and not by its
    // lowest item. It goes whole to the next page; nothing prints over the
    // footer.
    struct Volta {
        ~Volta()
        {
            report::shortenedReport = -1;
            report::shortenedPage = 0;
            report::bodyShortening = 0;
        }
    } volta;
    for (const report::DeepBand& d : doc.deepBands) {
        // The same report of the form, laid out again in the same order.
        report::shortenedReport = report::reportsLaidOut + (d.report - antes);
        report::shortenedPage = d.page;
        report::bodyShortening = d.room - d.nominal;
        const QStringList noFim = formFalhas(formulario(nome));
        EXPECT_TRUE(noFim.isEmpty()) << s(nome) << ", " << s(d.band) << " no fim da página " << d.page << ":\n"
                                     << s(noFim.mid(0, 10).join(QLatin1Char('\n')));
    }
}

INSTANTIATE_TEST_SUITE_P(Registrados, FormulariosCompletos, ::testing::ValuesIn(formNomes()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

class FormulariosVerificacao : public FormulariosCompletosBase {};

// The reading of the codes finds what it guards against: the wristband's
// code read back, then a code that reads other data than it was given and a
// code drawn nowhere, planted on the wristband's page.
TEST_F(FormulariosVerificacao, AcusaUmCodigoQueLeOutroDadoOuNaoAparece)
{
    const report::Document doc = formulario(QStringLiteral("RelBarcodeInter"));
    ASSERT_GT(doc.pageCount(), 0);
    const auto codigo = [](const report::Document& d) -> const report::Element* {
        for (const report::Element& e : d.pages[0].elements)
            if (e.kind == report::ElementKind::Barcode) return &e;
        return nullptr;
    };
    const report::Element* e = codigo(doc);
    ASSERT_NE(e, nullptr);
    // Attendance 72, zeros up to twelve digits; the check digit of
    // 000000000072 by the EAN weights 1,3,1,3...: 7*1 + 2*3 = 13, 10 - 3 = 7.
    EXPECT_EQ(s(e->text), "000000000072");
    QTemporaryDir pasta;
    const QImage pagina = report::renderPageImage(doc, 0, 300);
    EXPECT_EQ(s(formLeCodigo(pagina, pagina.rect(), *e, 300, pasta.path()).join(QLatin1Char(' '))), "0000000000727");
    EXPECT_TRUE(formCodigosIlegiveis(doc).isEmpty()) << s(formCodigosIlegiveis(doc).join(QLatin1Char('\n')));

    report::Document outro = doc;
    for (report::Element& x : outro.pages[0].elements)
        if (x.kind == report::ElementKind::Barcode) x.text = QStringLiteral("000000000073");
    const QStringList f1 = formCodigosIlegiveis(outro);
    ASSERT_EQ(f1.size(), 1) << s(f1.join(QLatin1Char('\n')));
    EXPECT_TRUE(f1[0].contains(QStringLiteral("lido como \"0000000000727\""))) << s(f1[0]);

    report::Document sem = doc;
    for (report::Element& x : sem.pages[0].elements)
        if (x.kind == report::ElementKind::Barcode) x.symbol.reset();
    const QStringList f2 = formCodigosIlegiveis(sem);
    ASSERT_EQ(f2.size(), 1) << s(f2.join(QLatin1Char('\n')));
    EXPECT_TRUE(f2[0].contains(QStringLiteral("ilegível ou ausente"))) << s(f2[0]);
}

// Every form registers under a name of its own: the registry refuses a
// second registration of a name, and that form would be left out unseen.
TEST(FormulariosRegistro, NenhumRegistroRecusado)
{
    report::FormRegistry registro;
    RegistraFormularios(registro);
    EXPECT_TRUE(registro.refused().isEmpty()) << "registros recusados: " << s(registro.refused().join(QStringLiteral(", ")));
    // And the check sees one: the same name again.
    registro.add(registro.names().value(0), [](const QVariantMap&) { return report::Document(); });
    EXPECT_EQ(registro.refused(), QStringList{registro.names().value(0)});
}

// The check finds what it guards against: a text laid over another and a
// name cut at its box, planted on a form that passes.
TEST_F(FormulariosVerificacao, AcusaUmTextoSobreOutroEUmNomeCortado)
{
    const report::Document doc = formulario(QStringLiteral("RelatorioOPME"));
    ASSERT_GT(doc.pageCount(), 0);
    ASSERT_TRUE(formFalhas(doc).isEmpty()) << s(formFalhas(doc).join(QLatin1Char('\n')));
    const report::Element* nome = nullptr;
    for (const report::Element& e : doc.pages[0].elements)
        if (e.kind == report::ElementKind::Text && e.text.startsWith(QStringLiteral("MARIA")) == false && e.text.size() > 20) {
            nome = &e;
            break;
        }
    ASSERT_NE(nome, nullptr);

    report::Document sobre = doc;
    report::Element outro = *nome;
    outro.text = QStringLiteral("OUTRO TEXTO");
    outro.rect.translate(1, 0.5);
    sobre.pages[0].elements.push_back(outro);
    const QStringList f1 = formFalhas(sobre);
    ASSERT_EQ(f1.size(), 1) << s(f1.join(QLatin1Char('\n')));
    EXPECT_TRUE(f1[0].contains(QStringLiteral("sobre \"OUTRO TEXTO\""))) << s(f1[0]);

    // On a page of its own, so that nothing else is near it.
    report::Document cortado = doc;
    report::Page folha = doc.pages[0];
    folha.elements.clear();
    report::Element curto = *nome;
    curto.text = formTexto(50);
    curto.rect = QRectF(10, 100, 20, 4);
    folha.elements.push_back(curto);
    cortado.pages.push_back(folha);
    const QStringList f2 = formFalhas(cortado);
    ASSERT_EQ(f2.size(), 1) << s(f2.join(QLatin1Char('\n')));
    EXPECT_TRUE(f2[0].contains(QStringLiteral("cortado"))) << s(f2[0]);

    // Lines of a memo its box, in a band that does not grow, left out.
    report::Document semLinhas = doc;
    semLinhas.pages[0].clipped.push_back({QRectF(10, 100, 80, 4), formTexto(60), 12, 2});
    const QStringList f3 = formFalhas(semLinhas);
    ASSERT_EQ(f3.size(), 1) << s(f3.join(QLatin1Char('\n')));
    EXPECT_TRUE(f3[0].contains(QStringLiteral("2 linhas não cabem"))) << s(f3[0]);
}

}  // namespace

namespace {

// What the three sheets that overprinted now show whole: every line of the
// vital signs (the drains over the medicines before), the prevention title
// under a long company name, the hand-over's ward and bed; each over pages.
TEST_F(FormulariosVerificacao, SinaisVitaisPrevencaoEPassagemDePlantaoInteiros)
{
    const auto textos = [](const report::Document& d) {
        QString t;
        for (const report::CapturedItem& i : report::captureText(d).items) t += i.text + QLatin1Char('\n');
        return t;
    };
    const report::Document sinais = formulario(QStringLiteral("Ficha_SinaisVitaes"));
    EXPECT_GT(sinais.pageCount(), 2);
    const QString ts = textos(sinais);
    EXPECT_TRUE(ts.contains(QStringLiteral("Dreno(s):Torax direito 1250, Torax esquerdo 1250,")));
    EXPECT_TRUE(ts.contains(QStringLiteral("Portovac esquerdo 1250, VAC 1250,"))) << "the drains' last ones";
    EXPECT_TRUE(ts.contains(QStringLiteral("SORO FISIOLOGICO 2 ")));
    EXPECT_TRUE(formFalhas(sinais).isEmpty()) << s(formFalhas(sinais).join(QLatin1Char('\n')));

    const report::Document prevencao = formulario(QStringLiteral("Ficha_Prevencao2"));
    const report::TextCapture tp = report::captureText(prevencao);
    EXPECT_TRUE(tp.contains(QStringLiteral("Prevenção de Lesão de Pele")));
    EXPECT_TRUE(tp.contains(formTexto(50, QStringLiteral("Hospital Demonstração Ltda"))));
    EXPECT_TRUE(formFalhas(prevencao).isEmpty()) << s(formFalhas(prevencao).join(QLatin1Char('\n')));

    const report::Document passagem = formulario(QStringLiteral("xRelPassaPlantao"));
    EXPECT_GT(passagem.pageCount(), 4);
    const QString ala = valor("SELECT A_NOME FROM ALAS WHERE A_ALA = (SELECT A_ALA FROM CPS1 WHERE CODIGOCPS = 72)").toString().trimmed();
    ASSERT_EQ(ala.size(), 40) << s(ala);
    EXPECT_TRUE(textos(passagem).contains(ala + QStringLiteral(" / "))) << s(ala);
    EXPECT_TRUE(formFalhas(passagem).isEmpty()) << s(formFalhas(passagem).join(QLatin1Char('\n')));
}

}  // namespace

namespace {

// A history and test results longer than the guide's boxes (imported from
// the attendance's record, say) print whole on the authorisation guides:
// their section grows and what follows moves down.
TEST_F(FormulariosVerificacao, GuiasDeAutorizacaoMostramOHistoricoLongoInteiro)
{
    const QString historico = formTexto(3000, QStringLiteral("HISTORICO")) + QStringLiteral(" FIM DO HISTORICO");
    executa("UPDATE SOLICITAGUIA SET HISTORICO = :P0, PROVADIAG = :P0 WHERE NUMERO = 951", {historico});
    for (const char* nome : {"GuiaAutoriza5", "GuiaAutoriza3"}) {
        const report::Document doc = formulario(QLatin1String(nome));
        EXPECT_TRUE(formFalhas(doc).isEmpty()) << nome << "\n" << s(formFalhas(doc).join(QLatin1Char('\n')));
        EXPECT_EQ(report::captureText(doc).texts().join(QLatin1Char(' ')).count(QStringLiteral("FIM DO HISTORICO")), nome == QLatin1String("GuiaAutoriza5") ? 2 : 8)
            << nome;
    }
}

}  // namespace

namespace {

// The portrait prescription of an inpatient whose attendance has no
// specialty still shows who it is for and by whom.
TEST_F(FormulariosVerificacao, PrescricaoRetratoSemEspecialidadeMostraOPaciente)
{
    executa("UPDATE CPS1 SET ESPECIALIDADE = NULL WHERE CODIGOCPS = 72");
    const QString nome = valor("SELECT TRIM(P.A_NOME) FROM PACIENTE P JOIN CPS1 C ON (C.CODIGOPAC = P.CODIGOPAC) WHERE C.CODIGOCPS = 72")
                             .toString();
    ASSERT_FALSE(nome.isEmpty());
    const report::TextCapture t = report::captureText(formulario(QStringLiteral("RelPrescricaoRetrato")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nome: ") + nome)) << s(nome);
    EXPECT_TRUE(t.contains(QStringLiteral("Prontuário 52")));
}

}  // namespace

namespace {

// The demo nursing prescription prints each of its care items.
TEST_F(FormulariosVerificacao, PrescricaoDeEnfermagemDaDemonstracaoImprimeSeusCuidados)
{
    executa("DELETE FROM PRESCRICAOENF1 WHERE PRESCRICAO = 1 AND INDICE > 4");
    const report::Document doc = formulario(QStringLiteral("ListaPrescricaoEnf"));
    ASSERT_GT(doc.pageCount(), 0);
    const report::TextCapture t = report::captureText(doc);
    QString tudo = t.texts().join(QLatin1Char('\n'));
    for (const char* cuidado : {"Realizar mudança de decúbito", "Aferir sinais vitais", "Manter grades do leito elevadas",
                                "Hidratar a pele com creme de barreira"})
        EXPECT_TRUE(tudo.contains(QString::fromUtf8(cuidado))) << cuidado << "\n" << s(tudo);
    EXPECT_TRUE(formFalhas(doc).isEmpty()) << s(formFalhas(doc).join(QLatin1Char('\n')));
}

}  // namespace

namespace {

// The consumption per patient of a month of forty more attendances, each
// issued 99999 of a product whose latest entry cost 12345,67: pages of
// rows, each amount whole (99999 × 12345,67 = 1.234.554.654,33) and the
// period's count and total under them (attendance 72's 450060 units net,
// 5.556.292.240,20, plus the forty).
TEST_F(FormulariosVerificacao, ConsumoPorPacienteEmPaginasComCadaValorInteiro)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, NASC) VALUES (99990001, :P0, '1931-12-31')", {formTexto(tamanho("PACIENTE", "A_NOME", 50))});
    const QDate hoje = QDate::currentDate();
    for (int i = 0; i < 40; ++i) {
        const int cps = 99990001 + i;
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPLA, A_DATAFAT, A_HORA, CODIGOPAC, MEDRESP, A_CID, MOTIVO, CORONAVIRUS, DATASAIDA, HORASAIDA) "
                "VALUES (:P0, :P1, :P2, :P3, 99990001, 51, 'W849', '9', 'S', :P4, :P5)",
                {cps, QList<int>{2, 3, 7}.at(i % 3), QDateTime(hoje.addDays(-(i % 30)), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(23, 59)),
                 QDateTime(hoje, QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(23, 58))});
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(QStringLiteral("INSERT INTO SAIDA1 (CODSAIDA, CCUSTO, DATA, HORA, CODIGOINT, STOK, CODIGO, A_CODIGO1) VALUES (:C, 2, CURRENT_DATE, "
                                "'10:30', :C, 1, 1, 1)"));
        q.setParam(QStringLiteral("C"), cps);
        q.execSQL();
        q.setSql(QStringLiteral("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, DATA, QUANTIDADE) VALUES (:C, :C, 100001, CURRENT_DATE, 99999)"));
        q.setParam(QStringLiteral("C"), cps);
        q.execSQL();
    }
    SGBD()->TransAlmoxa->commit();
    const report::Document doc = formulario(QStringLiteral("FiltroPacienteConsumo"));
    QLocale::setDefault(antes);
    EXPECT_GE(doc.pageCount(), 2);
    const QStringList textos = report::captureText(doc).texts();
    EXPECT_EQ(textos.count(QStringLiteral("1.234.554.654,33")), 40) << s(textos.filter(QStringLiteral("654")).join(QLatin1Char('|')));
    EXPECT_EQ(textos.count(QStringLiteral("5.556.292.240,20")), 1);
    // The titles head every page.
    EXPECT_EQ(textos.count(QStringLiteral("R$ Consumo")), doc.pageCount());
    EXPECT_TRUE(textos.contains(QStringLiteral("Atendimentos: 58"))) << s(textos.filter(QStringLiteral("Atendimentos")).join(QLatin1Char('|')));
    EXPECT_TRUE(textos.contains(QStringLiteral("Total: 54.938.478.413,40"))) << s(textos.filter(QStringLiteral("Total")).join(QLatin1Char('|')));
    const QStringList falhas = formFalhas(doc);
    EXPECT_TRUE(falhas.isEmpty()) << s(falhas.mid(0, 40).join(QLatin1Char('\n')));
}

}  // namespace

namespace {

// The appointment draft sheets lay each appointment out in 188 report units
// (188 / 96 inch = 49.7 mm) one after the other, not a sheet each: an A4
// page's 277 mm inside its margins hold five (5 × 49.7 = 248.7; six would
// need 298.4), every one with its frame for handwriting under its lines.
TEST_F(FormulariosVerificacao, RascunhosDaMarcacaoCincoPorPagina)
{
    const report::Document doc = formulario(QStringLiteral("RelMarcacaoRascunho"));
    ASSERT_GT(doc.pageCount(), 2);
    const report::TextCapture t = report::captureText(doc);
    int folhas = 0;
    for (int p = 1; p <= doc.pageCount(); ++p) {
        const int n = t.texts(p).count(QStringLiteral("Profissional:"));
        folhas += n;
        if (p < doc.pageCount()) EXPECT_EQ(n, 5) << "página " << p;
    }
    EXPECT_EQ(doc.pageCount(), (folhas + 4) / 5);
    const std::vector<report::CapturedItem> nomes = t.find(QStringLiteral("Nome"));
    ASSERT_GE(nomes.size(), 2u);
    EXPECT_NEAR(nomes[1].y - nomes[0].y, 188 * 25.4 / 96, 0.01);
    EXPECT_TRUE(formFalhas(doc).isEmpty()) << s(formFalhas(doc).join(QLatin1Char('\n')));
}

}  // namespace

namespace {

// The account's total is the attendance's stored one, kept from its part's
// lines: a procedure and a material of 9.999.999,99 give 19.999.999,98, on
// the attendance account and in the receipt's amount.
TEST_F(FormulariosVerificacao, ContaEReciboMostramOTotalGuardadoDoAtendimento)
{
    EXPECT_NEAR(valor("SELECT LIQUIDO FROM CPS1 WHERE CODIGOCPS = 72").toDouble(), 19999999.98, 0.001);
    const QStringList conta = report::captureText(formulario(QStringLiteral("Ficha_CPSRX"))).texts();
    const int total = conta.indexOf(QStringLiteral("Total:"));
    ASSERT_GE(total, 0);
    EXPECT_EQ(s(conta.value(total + 1)), "19.999.999,98");
    const QString recibo = report::captureText(formulario(QStringLiteral("RelRecibo"))).texts().join(QLatin1Char(' '));
    EXPECT_TRUE(recibo.contains(QStringLiteral("19.999.999,98"))) << s(recibo.left(600));
}

}  // namespace

namespace {

// The attendance accounts' lines run over pages under their column titles
// on every page, not only under the patient's block on the first.
TEST_F(FormulariosVerificacao, ContaDeAtendimentoComOsTitulosDasColunasEmCadaPagina)
{
    for (const char* nome : {"Ficha_CPSRX", "Ficha_CPS5"}) {
        const report::Document doc = formulario(QLatin1String(nome));
        ASSERT_GT(doc.pageCount(), 1) << nome;
        const report::TextCapture t = report::captureText(doc);
        for (int p = 1; p <= doc.pageCount(); ++p)
            EXPECT_EQ(t.texts(p).count(QStringLiteral("Descrição do Procedimento/Serviço")), 1) << nome << ", página " << p;
    }
}

}  // namespace

namespace {

// A line given back on the account (a negative 9.999.999,99) prints in the
// fee report's columns whole: the professional's 70% of it, as of the
// positive lines beside it (6.999.999,99), is -6.999.999,99 on one line,
// never broken after its comma in its 13 mm column.
TEST_F(FormulariosVerificacao, HonorarioNegativoInteiroNumaLinha)
{
    executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, COBRAR, QUANTIDADE, VALOR, DATA, HORA) "
            "SELECT FIRST 1 GEN_ID(GEN_CPS2, 1), 72, CODIGOSERV, A_CODAMB, 51, 'S', 1, -9999999.99, CURRENT_DATE, CURRENT_TIME "
            "FROM SERVICOS WHERE A_TIPO IN ('T', 'N', 'D', 'G', 'A') ORDER BY CODIGOSERV");
    const report::Document doc = formulario(QStringLiteral("TRelHonorarioGeral"));
    const QStringList textos = report::captureText(doc).texts();
    EXPECT_GE(textos.count(QStringLiteral("-6.999.999,99")), 1) << s(textos.filter(QStringLiteral("99,99")).join(QLatin1Char('|')));
    for (const QString& t : textos) EXPECT_FALSE(t.endsWith(QLatin1Char(',')) && t.startsWith(QLatin1Char('-'))) << s(t);
    const QStringList falhas = formFalhas(doc);
    EXPECT_TRUE(falhas.isEmpty()) << s(falhas.mid(0, 20).join(QLatin1Char('\n')));
}

}  // namespace

namespace {

// The attendance account's boxes for the professional, the attendant and
// the CID and the exam request sheets' title, number and date keep their
// texts off the lines of their boxes and frame.
TEST_F(FormulariosVerificacao, TextosForaDasLinhasDasCaixas)
{
    for (const char* nome : {"Ficha_CPSRX", "Ficha_CPS5", "Ficha_SOLEXAME"}) {
        const QStringList f = formTextosNaLinha(formulario(QLatin1String(nome)));
        EXPECT_TRUE(f.isEmpty()) << nome << "\n" << s(f.mid(0, 12).join(QLatin1Char('\n')));
    }
}

}  // namespace

namespace {

// The check finds a form that prints none of its rows: the audit's stored
// account with its items taken away tells its detail band.
TEST_F(FormulariosVerificacao, AcusaUmFormularioQueNaoImprimeNenhumaLinha)
{
    ASSERT_TRUE(formFalhas(formulario(QStringLiteral("ContaArmazenada"))).isEmpty());
    executa("DELETE FROM CPSAUDITORIAITEM");
    const QStringList falhas = formFalhas(formulario(QStringLiteral("ContaArmazenada")));
    ASSERT_EQ(falhas.size(), 1) << s(falhas.join(QLatin1Char('\n')));
    EXPECT_EQ(s(falhas[0]), "detalhe (FROM cpsauditoriaitem) não imprimiu nenhuma linha");
}

}  // namespace

namespace {

// The exam request sheets' guidance under their last exam reaches below the
// band's nominal height: with thirty exams more and then one more at a time
// over a page's worth, it lands at every height of the page, and never
// prints over the footer (it goes whole to the next page when it does not
// fit).
TEST_F(FormulariosVerificacao, OrientacoesDoPedidoDeExamesNuncaSobreORodape)
{
    const auto exames = [this](int n) {
        executa(QStringLiteral("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, COBRAR, QUANTIDADE, VALOR) SELECT FIRST %1 "
                               "GEN_ID(GEN_CPS2, 1), 72, CODIGOSERV, A_CODAMB, 51, 'N', 1, 0 FROM SERVICOS WHERE CHAR_LENGTH(TRIM(A_CODAMB)) = 8 "
                               "ORDER BY CODIGOSERV DESC")
                    .arg(n));
    };
    exames(30);
    // A page holds fewer than sixteen exams of full-length names.
    for (int mais = 0; mais < 16; ++mais) {
        for (const char* nome : {"Ficha_SOLEXAME", "Ficha_SOLEXAME1", "Ficha_SOLEXAME2"}) {
            const report::Document doc = formulario(QLatin1String(nome));
            const QStringList falhas = formFalhas(doc);
            EXPECT_TRUE(falhas.isEmpty()) << nome << " com " << 30 + mais << " exames a mais:\n" << s(falhas.mid(0, 10).join(QLatin1Char('\n')));
        }
        exames(1);
    }
}

}  // namespace

namespace {

// The phone check finds a phone printed as stored: a form that passes, with
// the company's stored phone and the patient's stored mobile planted on it,
// tells each; the same numbers through the mask pass.
TEST_F(FormulariosVerificacao, AcusaUmTelefoneImpressoSemMascara)
{
    const report::Document doc = formulario(QStringLiteral("RelatorioOPME"));
    ASSERT_GT(doc.pageCount(), 0);
    ASSERT_TRUE(formTelefonesSemMascara(doc).isEmpty()) << s(formTelefonesSemMascara(doc).join(QLatin1Char('\n')));
    const QString fixo = valor("SELECT FIRST 1 TELEFONE FROM EMPRESAS ORDER BY CODIGO").toString().trimmed();
    const QString celular = valor("SELECT CELULAR FROM PACIENTE WHERE CODIGOPAC = 52").toString().trimmed();
    ASSERT_EQ(s(fixo), "3132221234");
    ASSERT_EQ(s(celular), "31999998888");
    const report::Element* modelo = nullptr;
    for (const report::Element& e : doc.pages[0].elements)
        if (e.kind == report::ElementKind::Text) {
            modelo = &e;
            break;
        }
    ASSERT_NE(modelo, nullptr);

    report::Document cru = doc;
    report::Page folha = doc.pages[0];
    folha.elements.clear();
    report::Element telefone = *modelo;
    telefone.text = QStringLiteral("Telefone: ") + fixo;
    telefone.rect = QRectF(10, 100, 80, 5);
    folha.elements.push_back(telefone);
    telefone.text = QStringLiteral("Celular: ") + celular;
    telefone.rect = QRectF(10, 120, 80, 5);
    folha.elements.push_back(telefone);
    cru.pages.push_back(folha);
    const QStringList f = formTelefonesSemMascara(cru);
    ASSERT_EQ(f.size(), 2) << s(f.join(QLatin1Char('\n')));
    EXPECT_TRUE(f[0].contains(QStringLiteral("\"Telefone: 3132221234\""))) << s(f[0]);
    EXPECT_TRUE(f[1].contains(QStringLiteral("\"Celular: 31999998888\""))) << s(f[1]);

    report::Document mascarado = doc;
    folha.elements[0].text = QStringLiteral("Telefone: ") + core::TelefoneFormatado(fixo);
    folha.elements[1].text = QStringLiteral("Celular: ") + core::TelefoneFormatado(celular);
    EXPECT_EQ(s(folha.elements[0].text), "Telefone: (31) 3222-1234");
    EXPECT_EQ(s(folha.elements[1].text), "Celular: (31) 99999-8888");
    mascarado.pages.push_back(folha);
    EXPECT_TRUE(formTelefonesSemMascara(mascarado).isEmpty()) << s(formTelefonesSemMascara(mascarado).join(QLatin1Char('\n')));
}

}  // namespace
