/*
 * Carries an exam order out of the program by three routes: a printed flag in the database, an XML
 * file on disk and a header row in a second database. For the file, pedidoLaboratorio reads the
 * order, the caller appends the items, xmlLaboratorio turns the struct into bytes, and
 * gravaArquivoLaboratorio stores them under the folder and name the two helpers give. The flag and
 * the order's reading go through the shared TransFatura, while the stock request opens its own
 * transactions on the databases passed in. No transaction spans those two databases, so
 * criaPedidoEstoque depends on the order of its commits and on undoing the first when the second
 * fails.
 */
#include "exams/SaidasNotaExame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamWriter>

#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"

namespace notaexame {

namespace {

// A column absent from the result and a NULL both come back as an empty string, so callers need no
// check of their own. Trimming also drops the padding of fixed-width columns.
QString saidaTx(db::Query& q, const char* c)
{
    const db::Field* f = q.findField(QLatin1String(c));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

QString saidaData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString saidaDataHora(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString(); }

}  // namespace

// The test and the write are one UPDATE, so the row count alone tells whether this call changed
// the flag. An order number that does not exist also gives false.
bool marcaImpresso(qint64 nota)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // A NULL flag has to count as 'N': in SQL, NULL <> 'S' is not true, and a never printed order
    // would be skipped.
    q.setSql(QStringLiteral("UPDATE EXAMES1 SET IMPRESSO = 'S' WHERE A_NOTAMED = :N AND COALESCE(IMPRESSO, 'N') <> 'S'"));
    q.setParam(QStringLiteral("N"), nota);
    q.execSQL();
    const bool marcou = q.rowsAffected() > 0;
    // This commits whatever else is pending in the shared TransFatura, not just the flag; the
    // retaining form keeps the transaction usable afterwards.
    SGBD()->TransFatura->commitRetaining();
    return marcou;
}

// ------------------------------------------------------------------ laboratory file

PedidoLaboratorio pedidoLaboratorio(qint64 nota)
{
    // For an unknown order the result keeps nota at 0 with only unidade filled, and xmlLaboratorio
    // tests that 0 to leave its composed values empty.
    PedidoLaboratorio p;
    db::Query c(SGBD()->Fatura, SGBD()->TransFatura);
    // The LEFT JOINs keep the order's row even when the professional, attendance or patient is
    // missing; those columns are then NULL and become empty text. The alias MEDICO is needed
    // because MEDICOS and PACIENTE both have an A_NOME.
    c.setSql(QStringLiteral("SELECT E1.A_NOTAMED, E1.DATAHORA, M.A_CREMEB, M.UFCREMEB, M.A_NOME AS MEDICO, C.MATRICULA, P.A_NOME, P.NASC, P.SEXO, "
                            "P.ENDERECO, P.NUMERO, P.CIDADE, P.UF, P.CEP, P.A_CPF, P.IDENTIDADE FROM EXAMES1 E1 "
                            "LEFT JOIN MEDICOS M ON (M.A_MEDICOS = E1.A_MEDICOS) LEFT JOIN CPS1 C ON (C.CODIGOCPS = E1.CODIGOCPS) "
                            "LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC) WHERE E1.A_NOTAMED = :N"));
    c.setParam(QStringLiteral("N"), nota);
    c.open();
    p.unidade = regra::txAberto(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
    if (c.isEmpty()) return p;
    p.nota = nota;
    p.dataHora = c.fieldByName(QStringLiteral("DATAHORA"))->asDateTime();
    p.crm = saidaTx(c, "A_CREMEB");
    p.ufCrm = saidaTx(c, "UFCREMEB");
    p.medico = saidaTx(c, "MEDICO");
    p.matricula = saidaTx(c, "MATRICULA");
    p.paciente = saidaTx(c, "A_NOME");
    const db::Field* nasc = c.fieldByName(QStringLiteral("NASC"));
    // A NULL birth date leaves nascimento invalid, which saidaData later writes as an empty
    // attribute.
    if (!nasc->isNull()) p.nascimento = nasc->asDateTime().date();
    p.sexo = saidaTx(c, "SEXO");
    p.endereco = saidaTx(c, "ENDERECO");
    p.numero = saidaTx(c, "NUMERO");
    p.cidade = saidaTx(c, "CIDADE");
    p.uf = saidaTx(c, "UF");
    p.cep = saidaTx(c, "CEP");
    p.cpf = saidaTx(c, "A_CPF");
    p.rg = saidaTx(c, "IDENTIDADE");

    return p;
}

// Builds the document as text first, then splits it into lines, adds the declaration and encodes
// it by hand. The order of the calls matters: attributes belong to the element opened last, and
// must be written before the next one starts.
QByteArray xmlLaboratorio(const PedidoLaboratorio& p, const QDateTime& geracao)
{
    QString texto;
    QXmlStreamWriter w(&texto);
    // The line breaks this inserts are what the split below relies on; the zero indent keeps each
    // line free of leading spaces.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(0);
    const QString nota = p.nota > 0 ? QString::number(p.nota) : QString();
    // Number and state are joined, so "1234" and "BA" give "1234-BA". Without an order the value
    // is empty instead of a lone "-"; the address below follows the same rule for its ", ".
    const QString crm = p.nota > 0 ? p.crm + QLatin1Char('-') + p.ufCrm : QString();
    const QString dia = saidaData(p.dataHora.date());

    w.writeStartElement(QStringLiteral("solicitacoes"));
    w.writeAttribute(QStringLiteral("versao"), QString());
    w.writeAttribute(QStringLiteral("data_inicial_ref"), dia);
    w.writeAttribute(QStringLiteral("data_final_ref"), dia);
    w.writeAttribute(QStringLiteral("data_geracao"), saidaDataHora(geracao));
    w.writeStartElement(QStringLiteral("entidade"));
    w.writeAttribute(QStringLiteral("codigo"), QStringLiteral("77"));
    w.writeAttribute(QStringLiteral("chave"), QString());
    w.writeStartElement(QStringLiteral("pacientes"));
    // An empty element closes itself and still takes the attributes that follow, so it has no
    // writeEndElement; the next one closes "pacientes".
    w.writeEmptyElement(QStringLiteral("paciente"));
    w.writeAttribute(QStringLiteral("codigo_lis"), nota);
    w.writeAttribute(QStringLiteral("nome"), p.paciente);
    w.writeAttribute(QStringLiteral("datanasc"), saidaData(p.nascimento));
    w.writeAttribute(QStringLiteral("sexo"), p.sexo);
    w.writeAttribute(QStringLiteral("matricula"), p.matricula);
    w.writeAttribute(QStringLiteral("endereco"), p.nota > 0 ? p.endereco + QStringLiteral(", ") + p.numero : QString());
    w.writeAttribute(QStringLiteral("cidade"), p.cidade);
    w.writeAttribute(QStringLiteral("estado"), p.uf);
    w.writeAttribute(QStringLiteral("cep"), p.cep);
    w.writeAttribute(QStringLiteral("cpf"), p.cpf);
    w.writeAttribute(QStringLiteral("rg"), p.rg);
    w.writeEndElement();   // pacientes
    w.writeStartElement(QStringLiteral("medicos"));
    w.writeEmptyElement(QStringLiteral("medico"));
    w.writeAttribute(QStringLiteral("crm"), crm);
    w.writeAttribute(QStringLiteral("nome"), p.medico);
    w.writeEndElement();   // medicos
    int n = 0;
    // Each item gets a "solicitacao" and an "amostra" of its own, repeating the order's data;
    // num_item counts from 1 in list order. With no items the file holds just the patient and the
    // professional.
    for (const ItemLaboratorio& it : p.itens) {
        w.writeStartElement(QStringLiteral("solicitacao"));
        w.writeAttribute(QStringLiteral("codigo_lis"), nota);
        w.writeAttribute(QStringLiteral("codigo_paciente"), nota);
        w.writeAttribute(QStringLiteral("crm"), crm);
        w.writeAttribute(QStringLiteral("unidade_solicitante"), p.unidade);
        w.writeAttribute(QStringLiteral("DATA"), saidaDataHora(p.dataHora));
        w.writeAttribute(QStringLiteral("dados_adicionais"), QString());
        w.writeStartElement(QStringLiteral("amostra"));
        w.writeAttribute(QStringLiteral("material"), QStringLiteral("SAN"));
        w.writeAttribute(QStringLiteral("identificacoao"), QString());
        w.writeEmptyElement(QStringLiteral("exame"));
        w.writeAttribute(QStringLiteral("codigo"), it.lab);
        w.writeAttribute(QStringLiteral("dados_adicionais"), QString());
        w.writeAttribute(QStringLiteral("data_coleta"), saidaData(it.coleta.date()));
        w.writeAttribute(QStringLiteral("data_resultado"), QString());
        w.writeAttribute(QStringLiteral("status"), QStringLiteral("A"));
        w.writeAttribute(QStringLiteral("ind_urgencia"), QStringLiteral("N"));
        w.writeAttribute(QStringLiteral("ind_result_parcial"), QString());
        w.writeAttribute(QStringLiteral("num_item"), QString::number(++n));
        w.writeEndElement();   // amostra
        w.writeEndElement();   // solicitacao
    }
    w.writeEndElement();   // entidade
    w.writeEndElement();   // solicitacoes

    // The writer breaks lines with LF between elements (a line break inside a
    // value is written as a character reference); the laboratory reads CR LF.
    QStringList linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The declaration is added here because the writer only fills a string and was never asked to
    // start a document; the encoding it names must match the toLatin1 conversion below.
    linhas.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"));
    QByteArray bytes;
    for (const QString& l : linhas) {
        // A character ISO-8859-1 has no byte for goes as its reference.
        QString latina;
        // "ç" (231) stays a single byte, while an en dash (8211) becomes "&#8211;". This must run
        // after the writer has finished, or its escaping would turn the "&" into "&amp;".
        for (const QChar ch : l) latina += ch.unicode() > 0xFF ? QStringLiteral("&#%1;").arg(ch.unicode()) : QString(ch);
        bytes += latina.toLatin1() + "\r\n";
    }
    return bytes;
}

QString nomeArquivoLaboratorio(qint64 nota, const QDateTime& dataHora)
{
    // Order 1234 of 10/03/2026 08:05 gives "Exm_1234_10032026_0805.xml". The same order and minute
    // give the same name, so writing again replaces the earlier file.
    return QStringLiteral("Exm_%1_%2_%3.xml")
        .arg(QString::number(nota), dataHora.toString(QStringLiteral("ddMMyyyy")), dataHora.toString(QStringLiteral("hhmm")));
}

QString pastaLaboratorio()
{
    const QString configurada =
        Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QStringLiteral("PastaLaboratorio")).trimmed() : QString();
    // A value of blanks counts as not configured, since it was trimmed above. Otherwise it is
    // returned as typed, without checking that the folder exists.
    if (!configurada.isEmpty()) return configurada;
    QDir programa(QCoreApplication::applicationDirPath());
    // The program's folder at a drive's root has no parent: the root itself.
    programa.cdUp();
    return programa.absolutePath();
}

bool gravaArquivoLaboratorio(const QString& caminho, const QByteArray& bytes, QString* erro)
{
    QSaveFile f(caminho);
    // The three steps run in this order and stop at the first failure. Without a successful commit
    // the temporary file is discarded and a previous file at that path stays as it was. The folder
    // must already exist.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (erro) *erro = f.errorString();
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ stock request

qint64 pedidoDaNota(db::Database& fatura, qint64 nota)
{
    // A transaction of its own, begun at each call, lets the read see what other stations have
    // committed by now; criaPedidoEstoque counts on that after losing a claim.
    db::Transaction tr(&fatura);
    db::Query q(&fatura, &tr);
    q.setSql(QStringLiteral("SELECT COALESCE(PV, 0) FROM EXAMES1 WHERE A_NOTAMED = :N"));
    q.setParam(QStringLiteral("N"), nota);
    q.open();
    // A missing order and an order without a request both give 0.
    const qint64 pv = q.isEmpty() ? 0 : q.field(0)->asLargeInt();
    q.close();
    tr.commit();
    return pv;
}

// Steps: draw a number, claim the order without committing, insert and commit the header, then
// commit the claim. The uncommitted claim holds the order's row meanwhile, and a committed link
// never precedes its header.
qint64 criaPedidoEstoque(db::Database& fatura, db::Database& estoque, const NovoPedidoEstoque& n, bool* criado)
{
    if (criado) *criado = false;
    if (const qint64 existente = pedidoDaNota(fatura, n.nota); existente > 0) return existente;

    // The number is drawn on the stock database: never the current value + 1,
    // which two stations would both take.
    db::Transaction te(&estoque);
    db::Query g(&estoque, &te);
    // Generators stand outside transactions: a rollback does not give the number back, so a lost
    // claim or a failed insert leaves a gap in the numbering.
    g.setSql(QStringLiteral("SELECT GEN_ID(GEN_PV1, 1) FROM RDB$DATABASE"));
    g.open();
    const qint64 numero = g.field(0)->asLargeInt();
    g.close();

    // The claim: only an order still without a request takes this number.
    // Another station claiming at once waits for this one and then finds
    // the order taken.
    db::Transaction tf(&fatura);
    tf.setWait(true);
    db::Query claim(&fatura, &tf);
    claim.setSql(QStringLiteral("UPDATE EXAMES1 SET PV = :PV WHERE A_NOTAMED = :N AND COALESCE(PV, 0) = 0"));
    claim.setParam(QStringLiteral("PV"), numero);
    claim.setParam(QStringLiteral("N"), n.nota);
    try {
        claim.execSQL();
    } catch (const db::Error& e) {
        if (tf.inTransaction()) tf.rollback();
        te.rollback();
        // Only a lock conflict means that another station got there first; any other error goes to
        // the caller once both transactions are undone.
        if (!db::isLockConflict(e)) throw;
        return pedidoDaNota(fatura, n.nota);
    }
    // No row changed: the order got its request since the first check, or does not exist, in which
    // case the read below returns 0.
    if (claim.rowsAffected() == 0) {
        tf.rollback();
        te.rollback();
        return pedidoDaNota(fatura, n.nota);
    }
    try {
        const QDateTime agora = QDateTime::currentDateTime();
        db::Query ins(&estoque, &te);
        ins.setSql(QStringLiteral("INSERT INTO PV1 (NUMERO, DATA, HORA, NOTASAIDA, IMPRESSO, CODIGO, A_CODIGO1, CODIGOINT, DATA1, URGENCIA, "
                                  "ESTOQUE, CCUSTO, TRATAMENTO) VALUES (:NUMERO, :DATA, :HORA, 0, 'N', :U, :U, :CPS, :AGORA, 'N', 0, :CC, :TR)"));
        ins.setParam(QStringLiteral("NUMERO"), numero);
        ins.setParam(QStringLiteral("DATA"), QDateTime(agora.date(), QTime(0, 0)));
        // HORA carries only the time of day, placed on the fixed date 30/12/1899: 09:30 is stored
        // as 1899-12-30 09:30:00. DATA is the opposite, the day at midnight.
        ins.setParam(QStringLiteral("HORA"), QDateTime(QDate(1899, 12, 30), agora.time()));
        ins.setParam(QStringLiteral("U"), n.usuario);
        ins.setParam(QStringLiteral("CPS"), static_cast<double>(n.atendimento));
        ins.setParam(QStringLiteral("AGORA"), agora);
        ins.setParam(QStringLiteral("CC"), n.ccusto);
        // Zero or less means no treatment and is stored as NULL.
        ins.setParam(QStringLiteral("TR"), n.tratamento > 0 ? QVariant(n.tratamento) : QVariant());
        ins.execSQL();
        // The header becomes permanent here, before the link, so from this point a rollback can no
        // longer remove it and a failure needs the DELETE below.
        te.commit();
    } catch (...) {
        // No request: the order keeps pointing to none.
        if (te.inTransaction()) te.rollback();
        tf.rollback();
        throw;
    }
    try {
        tf.commit();
    } catch (...) {
        // The order could not take the link: the request goes again.
        db::Transaction td(&estoque);
        db::Query del(&estoque, &td);
        del.setSql(QStringLiteral("DELETE FROM PV1 WHERE NUMERO = :N"));
        del.setParam(QStringLiteral("N"), numero);
        del.execSQL();
        td.commit();
        throw;
    }
    // Reached only when both commits succeeded; every return of an existing request leaves the
    // flag false.
    if (criado) *criado = true;
    return numero;
}

}  // namespace notaexame
