/*
 * Prepares and opens the two queries behind a request's guides and reads the values their headings
 * share. The SQL is set once as a list of lines, then abre binds the request number and opens the
 * header before the items. With the header open, leCabecalho follows its codes into the tables of
 * professionals, diagnoses and companies. Both signature paths find the professional by council
 * number through one local lookup.
 */
#include "authorizations/GuiaSolicitacaoComum.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTextDocument>

#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Messages.h"
#include "surgery/BoletimComum.h"

namespace guiasol {

db::Query* novaConsulta(QObject* dono) { return new db::Query(SGBD()->Fatura, SGBD()->TransFatura, dono); }

// The lines are separate entries because callers address them by index, so text added to the joins
// must stay within its own entry. The left joins keep a request whose patient or insurer row is
// absent; those columns then come back null.
void preparaSolicitacao(db::Query& q)
{
    q.setSql(QStringList{
        QStringLiteral("SELECT SolicitaGuia.NUMERO, SolicitaGuia.CONVENIO, SolicitaGuia.CODIGOPAC, SolicitaGuia.MATRICULA, "
                       "SolicitaGuia.A_DATA, SolicitaGuia.A_HORA, SolicitaGuia.MEDRESP, SolicitaGuia.A_CID, SolicitaGuia.TIPOGUIA, "
                       "SolicitaGuia.TIPOINTERNACAO, SolicitaGuia.SUBTIPO, SolicitaGuia.DIARIAS, SolicitaGuia.HISTORICO, "
                       "SolicitaGuia.PROVADIAG, SolicitaGuia.CODIGOCPS, SolicitaGuia.OPME, Paciente.A_NOME, Paciente.NASC, "
                       "Paciente.SEXO, Convenio.A_NOME AS NOMECONVENIO, Convenio.FROMCONVENIO, Convenio.EMPRESA AS EMPRESACONVENIO, "
                       "Convenio.LOGOMARCA, Convenio.ANS"),
        QStringLiteral("FROM SOLICITAGUIA SolicitaGuia"),
        QStringLiteral("LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = SolicitaGuia.CODIGOPAC) "
                       "LEFT JOIN CONVENIO Convenio ON (Convenio.CONVENIO = SolicitaGuia.CONVENIO)"),
        QStringLiteral("WHERE SolicitaGuia.NUMERO = :NUMERO")});
}

void preparaItens(db::Query& q, const QString& ordem)
{
    // The blank seventh entry holds the place for the extra condition, and adding a line before it
    // would shift that index. The join to SOLICITAGUIA selects nothing but supplies the
    // SolicitaGuia alias that condicaoSoAutorizaveis refers to. DESATIVAR needs its null test
    // because in SQL a null compared with '1' is not true, and such items would vanish.
    q.setSql(QStringList{
        QStringLiteral("SELECT SolicitaGuia2.INDICE, SolicitaGuia2.CODIGOAMB, SolicitaGuia2.CODIGOSERV, "
                       "SolicitaGuia2.PROCEDIMENTO, SolicitaGuia2.QUANTIDADE, SolicitaGuia2.STATUS, SolicitaGuia2.SENHA, SolicitaGuia2.PRESENHA, "
                       "SolicitaGuia2.AUTORIZADOR, Servicos.A_TIPO"),
        QStringLiteral("FROM SOLICITAGUIA2 SolicitaGuia2"),
        QStringLiteral("INNER JOIN SOLICITAGUIA SolicitaGuia ON (SolicitaGuia.NUMERO = SolicitaGuia2.CODIGOCPS2)"),
        QStringLiteral("LEFT JOIN SERVICOS Servicos ON (Servicos.CODIGOSERV = SolicitaGuia2.CODIGOSERV)"),
        QStringLiteral("WHERE SolicitaGuia2.CODIGOCPS2 = :NUMERO"),
        QStringLiteral("AND (SolicitaGuia2.DESATIVAR IS NULL OR SolicitaGuia2.DESATIVAR <> '1')"),
        QString(),
        ordem});
}

QString condicaoSoAutorizaveis()
{
    // EXISTS rather than a join keeps an item single when several ranges of the insurer cover its
    // code. Both ends of a range are included.
    return QStringLiteral("AND EXISTS (SELECT 1 FROM SERVCONVENIO ServConvenio WHERE ServConvenio.CONVENIO = SolicitaGuia.CONVENIO "
                          "AND ServConvenio.CODIGOAMB1 <= SolicitaGuia2.CODIGOAMB AND ServConvenio.CODIGOAMB2 >= SolicitaGuia2.CODIGOAMB "
                          "AND ServConvenio.AUTORIZA = 'S')");
}

// Closes both first, as the queries may still be open on another request. True says only that the
// request exists; the item query may be empty, which the caller has to check.
bool abre(db::Query& solicitacao, db::Query& itens, int numero)
{
    solicitacao.close();
    itens.close();
    solicitacao.setParam(QStringLiteral("NUMERO"), numero);
    solicitacao.open();
    if (solicitacao.isEmpty()) {
        solicitacao.close();
        return false;
    }
    itens.setParam(QStringLiteral("NUMERO"), numero);
    itens.open();
    return true;
}

QString campoData(db::Query* q, const char* nome)
{
    const QDateTime d = receita::campoData(q, nome);
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Null, empty and non-numeric text all give 0, so callers cannot tell a stored 0 from a missing
// value.
int inteiro(db::Query* q, const char* nome) { return campo(q, nome).toInt(); }

QString texto(db::Query* q, const char* nome)
{
    const QString t = campo(q, nome);
    // Only text that begins with the RTF signature is converted; anything else is returned as
    // stored, apart from the trimming done by campo.
    if (!t.startsWith(QLatin1String("{\\rtf"))) return t;
    QTextDocument doc;
    text::rtfToDocument(t, &doc);
    return doc.toPlainText();
}

namespace {

// The in-house professional registered with this council number; null when none.
QVariant guiaSolMedicoDoConselho(const QString& cremeb)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // The number must equal the stored one as it stands, since the column is not trimmed here. If
    // several professionals share it, the lowest A_MEDICOS is taken.
    q.setSql(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :CREMEB ORDER BY A_MEDICOS"));
    q.setParam(QStringLiteral("CREMEB"), cremeb);
    q.open();
    return q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("A_MEDICOS"))->value();
}

}  // namespace

// Each lookup that finds nothing leaves its fields at their defaults, so a guide still prints with
// those boxes empty.
Cabecalho leCabecalho(db::Query& s, bool assinatura)
{
    Cabecalho c;
    c.convenio = campo(&s, "NOMECONVENIO");
    c.empresaConvenio = inteiro(&s, "EMPRESACONVENIO");
    const QString crm = campo(&s, "MEDRESP");
    if (!crm.isEmpty()) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        // MEDRESP holds the council number, not a name. Stored numbers are trimmed to match the
        // trimmed value, and the lowest INDICE wins among duplicates.
        q.setSql(QStringLiteral("SELECT FIRST 1 NOME, CRM, UF FROM MEDICOSOLICITANTE WHERE TRIM(CRM) = :CRM ORDER BY INDICE"));
        q.setParam(QStringLiteral("CRM"), crm);
        q.open();
        if (!q.isEmpty()) {
            c.medico = campo(&q, "NOME");
            c.crm = campo(&q, "CRM") + QStringLiteral(" / ") + campo(&q, "UF");
        }
        // The signature comes from the in-house table, independently of the lookup above: a
        // professional missing there can still have a picture.
        if (assinatura) {
            const QVariant medico = guiaSolMedicoDoConselho(crm);
            if (!medico.isNull()) c.assinatura = boletim::imagemMedico(medico, QStringLiteral("ASSINATURA"));
        }
    }
    c.cid = boletim::descricaoCid(campo(&s, "A_CID"));
    // This query is shared and is only read on its current row, never opened or closed here; when
    // it is not ready, fax and city stay empty.
    if (db::Query* emp = DadosEmpresa()->Empresas; emp && emp->active() && !emp->isEmpty()) {
        c.fax = campo(emp, "FAX");
        c.cidade = campo(emp, "CIDADE");
    }
    return c;
}

// The picture is fetched before the question, so the user is asked only when there is something to
// add.
QImage assinaturaPerguntada(const QString& cremeb, const QString& nome)
{
    if (cremeb.trimmed().isEmpty()) return {};
    const QVariant medico = guiaSolMedicoDoConselho(cremeb.trimmed());
    if (medico.isNull()) return {};
    const QImage img = boletim::imagemMedico(medico, nome);
    if (img.isNull()) return {};
    return ui::confirm(QStringLiteral("Deseja adicionar a assinatura digitalizada do médico no prontuário?")) ? img : QImage();
}

}  // namespace guiasol
