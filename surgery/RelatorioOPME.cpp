/*
 * Turns one authorisation request into a finished document. Documento opens the request, gathers
 * in Estado what its row does not hold, then has monta build the bands and runs the layout. The
 * bands mostly carry callbacks instead of texts, and these read Solicitacao and m_estado while the
 * layout runs. Both must therefore stay filled until layout returns, and only then is the query
 * closed.
 */
#include "surgery/RelatorioOPME.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "surgery/BoletimComum.h"

namespace {

// A column of the current row, dates in `formato` when given.
QString relOpmeCampo(db::Query* q, const char* nome, const char* formato = nullptr)
{
    // An invalid date needs no test here, since toString on an invalid QDateTime returns an empty
    // string.
    return formato ? receita::campoData(q, nome).toString(QLatin1String(formato)) : receita::campo(q, nome);
}

// A value of the first row of a bound one-parameter statement, or empty.
QString relOpmeLe(const QString& sql, const QString& param, const QVariant& valor, const char* coluna)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(param, valor);
    q.open();
    // The value is copied out as text before the local query goes out of scope; no row and an
    // empty column look the same to the caller.
    return q.isEmpty() ? QString() : relOpmeCampo(&q, coluna);
}

}  // namespace

// Holds the printed values that come from other tables than the request. The callbacks of monta
// reach it through m_estado at layout time, so it has to be filled before the layout starts.
struct TRelatorioOPME::Estado {
    QString medicoSol, cremeb, cid10, fax, cidade;
    QImage assinatura;
};

TRelatorioOPME::TRelatorioOPME(QObject* parent)
    : QObject(parent), m_relatorio(std::make_unique<report::Report>()), m_estado(std::make_unique<Estado>())
{
    Solicitacao = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    Solicitacao->setSql(QStringList{
        QStringLiteral("SELECT SolicitaGuia.NUMERO, SolicitaGuia.CONVENIO, SolicitaGuia.CODIGOPAC, SolicitaGuia.A_DATA, SolicitaGuia.A_HORA, "
                       "SolicitaGuia.MATRICULA, SolicitaGuia.MEDRESP, SolicitaGuia.A_CID, SolicitaGuia.TIPOGUIA, SolicitaGuia.DIARIAS, "
                       "SolicitaGuia.OPME, SolicitaGuia.TIPOINTERNACAO, SolicitaGuia.DATARESPOSTA, SolicitaGuia.HORARESPOSTA, "
                       "SolicitaGuia.CODIGOCPS, SolicitaGuia.SUBTIPO, Paciente.A_NOME, Paciente.MATRICULA AS PAC_MATRICULA, "
                       "Paciente.CONVENIO AS PAC_CONVENIO, Paciente.NASC, Paciente.SEXO"),
        QStringLiteral("FROM SOLICITAGUIA SolicitaGuia"),
        QStringLiteral("LEFT JOIN PACIENTE Paciente ON (Paciente.CODIGOPAC = SolicitaGuia.CODIGOPAC)"),
        QStringLiteral("WHERE SolicitaGuia.NUMERO = :NUMERO")});
}

// Defined here and not in the header because the unique_ptr members can only destroy Estado and
// report::Report where both types are complete.
TRelatorioOPME::~TRelatorioOPME() = default;

report::Document TRelatorioOPME::Documento(int numero)
{
    Solicitacao->close();
    // Lines count from 0, so this is the WHERE line of the constructor's statement. Solicitacao is
    // public and its filter may have been replaced from outside; setting the line again makes sure
    // that NUMERO exists for the next call.
    Solicitacao->setSqlLine(3, QStringLiteral("WHERE SolicitaGuia.NUMERO = :NUMERO"));
    Solicitacao->setParam(QStringLiteral("NUMERO"), numero);
    Solicitacao->open();
    report::Document doc;
    if (!Solicitacao->isEmpty()) {
        Estado& e = *m_estado;
        // Starts from empty values on each call. Without this, a request with no MEDRESP would
        // print the professional of the request laid out before it.
        e = Estado();
        const QString medresp = relOpmeCampo(Solicitacao, "MEDRESP");
        // The requesting professional by council number.
        if (!medresp.isEmpty()) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            // TRIM ignores padding stored around the council number, and the lowest INDICE wins
            // when the number is registered more than once.
            q.setSql(QStringLiteral("SELECT FIRST 1 NOME, CRM, UF FROM MEDICOSOLICITANTE WHERE TRIM(CRM) = :CRM ORDER BY INDICE"));
            q.setParam(QStringLiteral("CRM"), medresp);
            q.open();
            if (!q.isEmpty()) {
                e.medicoSol = relOpmeCampo(&q, "NOME");
                bool ok = false;
                const qlonglong crm = relOpmeCampo(&q, "CRM").toLongLong(&ok);
                // A purely numeric council number goes through an integer and loses its leading
                // zeros: "012345" with state "BA" prints as "12345 / BA". One with letters, such
                // as "12345-A", fails the conversion and prints as stored.
                e.cremeb = (ok ? QString::number(crm) : relOpmeCampo(&q, "CRM")) + QStringLiteral(" / ") + relOpmeCampo(&q, "UF");
            }
        }
        e.cid10 = boletim::descricaoCid(relOpmeCampo(Solicitacao, "A_CID"));
        if (AssinaturaHabilitada) {
            if (medresp.isEmpty()) {
                e.assinatura = Assinatura;
            } else {
                const QString medico =
                    relOpmeLe(QStringLiteral("SELECT FIRST 1 A_MEDICOS FROM MEDICOS WHERE A_CREMEB = :CREMEB ORDER BY A_MEDICOS"),
                              QStringLiteral("CREMEB"), medresp, "A_MEDICOS");
                // When MEDRESP matches nobody in MEDICOS the picture stays null. The caller's
                // Assinatura is deliberately not a fallback here, as it belongs to a different
                // professional's role.
                if (!medico.isEmpty()) e.assinatura = boletim::imagemMedico(medico.toInt(), QStringLiteral("ASSINATURA"));
            }
        }
        // Without an open company row the fax and city stay empty and the report is still made.
        if (db::Query* emp = DadosEmpresa()->Empresas; emp && emp->active() && !emp->isEmpty()) {
            e.fax = relOpmeCampo(emp, "FAX");
            e.cidade = relOpmeCampo(emp, "CIDADE");
        }
        // monta only adds bands, so a second call on the same report would print everything twice;
        // a new report is made for each document.
        m_relatorio = std::make_unique<report::Report>();
        monta();
        // Runs the callbacks, so it has to come before the close of Solicitacao below.
        doc = m_relatorio->layout();
    }
    Solicitacao->close();
    return doc;
}

void TRelatorioOPME::monta()
{
    using namespace report;
    Report& r = *m_relatorio;
    db::Query* s = Solicitacao;
    r.title = QStringLiteral("Solicitação de Ortese, Protese e Materiais Especiais");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(s);
    const double L = r.page().bodyWidth();
    const Font rot(QStringLiteral("Arial"), 7);
    const Font val(QStringLiteral("Arial"), 9);
    const Font secao(QStringLiteral("Arial"), 9, true);
    // A framed box: its caption in small type and its value under it.
    const auto caixa = [&](Band& b, double x, double y, double w, double h, const QString& titulo, std::function<QString()> f) {
        b.addShape(x, y, w, h, ShapeType::Rectangle);
        b.addLabel(x + 1, y + 0.5, w - 2, 3, titulo, rot);
        b.addMemo(x + 1, y + 4, w - 2, h - 4.5, std::move(f)).setFont(val);
    };
    // The returned function keeps the bare name and format pointers until the layout, so both must
    // be string literals or live as long.
    const auto campo = [s](const char* nome, const char* formato = nullptr) { return [s, nome, formato] { return relOpmeCampo(s, nome, formato); }; };

    Band& tit = r.addBand(BandType::Title, boletim::kAlturaCabecalho + 6);
    boletim::cabecalho(tit, L, 0, r.title);
    tit.addExpression(0, boletim::kAlturaCabecalho, L, 5, [s] { return QStringLiteral("Nº ") + relOpmeCampo(s, "NUMERO"); })
        .setFont(secao)
        .setAlign(Align::Center);

    // Three rows of boxes, each 10 high and starting at 0, 12 and 24, end at 34 and leave 2 free
    // before the next band.
    Band& dados = tit.addChild(36);
    caixa(dados, 0, 0, L - 45, 10, QStringLiteral("Nome do Segurado"), campo("A_NOME"));
    caixa(dados, L - 43, 0, 43, 10, QStringLiteral("Data Nascimento"), campo("NASC", "dd/MM/yyyy"));
    caixa(dados, 0, 12, 90, 10, QStringLiteral("Código de Identificação do Segurado"), campo("MATRICULA"));
    caixa(dados, 92, 12, L - 92, 10, QStringLiteral("Medico Responsável"), [this] { return m_estado->medicoSol; });
    caixa(dados, 0, 24, 70, 10, QStringLiteral("CRM do Médico Solic. e/ou CNPJ"), [this] { return m_estado->cremeb; });
    caixa(dados, 72, 24, 60, 10, QStringLiteral("Nº Fax para Retorno"), [this] { return m_estado->fax; });
    caixa(dados, 134, 24, L - 134, 10, QStringLiteral("Data da Solicitação"), campo("A_DATA", "dd/MM/yyyy"));

    Band& det = r.addBand(BandType::Detail, 24);
    // The OPME text has no fixed length, and its item at 17 with a height of 6 already reaches 23
    // of the band's 24, so the band must be able to grow.
    det.autoStretch = true;
    det.addLabel(0, 1, 40, 5, QStringLiteral("Diagnostico"), secao);
    det.addLabel(0, 6, 14, 4.5, QStringLiteral("CID-10:"), Font(QStringLiteral("Arial"), 8, true));
    det.addDbText(14, 6, 15, 4.5, QStringLiteral("A_CID")).setFont(val);
    det.addExpression(30, 6, L - 30, 4.5, [this] { return m_estado->cid10; }).setFont(val);
    det.addLabel(0, 12, 40, 5, QStringLiteral("Solicitação"), secao);
    det.addRichText(0, 17, L, 6, [s] { return boletim::html(relOpmeCampo(s, "OPME")); });

    Band& fim = r.addBand(BandType::Summary, 80);
    caixa(fim, 0, 2, 70, 10, QStringLiteral("Local"), [this] { return m_estado->cidade; });
    caixa(fim, 72, 2, 40, 10, QStringLiteral("Data"), campo("A_DATA", "dd/MM/yyyy"));
    // Added without a picture to reserve its place above the signature line; the callback below
    // fills it before the band prints and hides it when there is no signature.
    ImageItem& img = fim.addImage(L - 75, 0, 60, 16, QImage());
    fim.addShape(L - 80, 17, 80, 0.3, ShapeType::HorizontalLine);
    fim.addLabel(L - 80, 18, 80, 4, QStringLiteral("Assinatura e Carimbo"), rot).align = Align::Center;
    fim.beforePrint = [this, i = &img](Band&) {
        i->image = m_estado->assinatura;
        i->visible = !m_estado->assinatura.isNull();
        return true;
    };
    // Starts at 26, clear of the signature caption that ends at 22.
    boletim::usoDoConvenio(fim, L, 26);

    boletim::rodape(r, L, QStringLiteral("RelatorioOPME"));
}
