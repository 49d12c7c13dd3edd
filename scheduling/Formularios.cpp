/*
 * Puts the scheduling print forms under their names in a form registry, each as a lambda that
 * takes a map of keys and returns a finished report document. The day lists build a condition from
 * MEDICO and DATA, hand it to a local report object, set its labels and then call Documento. The
 * vouchers and sheets work from one MARCACAO number and a moment derived from DATA. A key absent
 * from the map reads as 0 or as an invalid date, since nothing here checks for it.
 */
#include "scheduling/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

#include "data/Sessao.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "scheduling/AgendaDia.h"
#include "scheduling/ImpressosMarcacao.h"
#include "scheduling/RelatoriosMarcacao.h"

namespace scheduling {

namespace {

// The professional "MEDICO" on the day "DATA", as the selection filter chooses them.
relmarc::Selecao formSelecao(const QVariantMap& k)
{
    // Both ends of each range get the same value, which closes it on one professional and one day:
    // MEDICO 7 gives medico1 = medico2 = 7. The other members of Selecao keep their defaults.
    relmarc::Selecao s;
    s.medico1 = s.medico2 = k.value(QStringLiteral("MEDICO")).toInt();
    s.data1 = s.data2 = k.value(QStringLiteral("DATA")).toDate();
    return s;
}

// An invalid date formats as an empty string, so a map without DATA leaves the period labels
// blank.
QString formDia(const QVariantMap& k) { return k.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// The fixed name keeps the footer from being blank when the session holds no application name.
QString formRodape() { return Sessao().NomeAplicativo.isEmpty() ? QStringLiteral("Tavrolin") : Sessao().NomeAplicativo; }

// The message the installation prints on its vouchers (config.ini), long.
QString formMensagem()
{
    return QStringLiteral("Favor comparecer com 15 minutos de antecedência trazendo documento com foto, cartão do convênio, "
                          "pedido médico e exames anteriores. Em caso de falta, avise com 24 horas de antecedência.");
}

// Works on any report type whose w_DataInicial, w_DataFinal and w_Rodape1 accept a QString. The
// appointment sheets further down set w_Rodape1 themselves, where they need it, and don't pass
// through here.
template <class R>
void formRotulos(R& r, const QVariantMap& k)
{
    r.w_DataInicial = r.w_DataFinal = formDia(k);
    r.w_Rodape1 = formRodape();
}

}  // namespace

// The names are the keys by which a form is found, so renaming one breaks whoever asks for it.
// Lambdas added here must not capture locals by reference, because the registry can call them
// after this function has returned.
void registerForms(report::FormRegistry& registro)
{
    // The book's day list of the professional "MEDICO" on "DATA", with telephones.
    registro.add(QStringLiteral("RelMarcacao"), [](const QVariantMap& k) {
        agenda::FiltroDia f;
        f.medico = k.value(QStringLiteral("MEDICO")).toInt();
        f.dia = k.value(QStringLiteral("DATA")).toDate();
        const agenda::CondicaoDia c = agenda::condicaoDia(f);
        relmarc::TRelMarcacao rel;
        // Text and parameters come from the same condicaoDia call and must stay together. The
        // third argument, where the period forms pass ordemPeriodo, is empty here.
        rel.defineCondicao(c.texto, c.parametros, QString());
        formRotulos(rel, k);
        // Both switches must be set before Documento, which builds the document from the state of
        // rel.
        rel.xTelefone = true;
        rel.esticaObservacao = true;
        return rel.Documento();
    });
    registro.add(QStringLiteral("RelMarcacao3"), [](const QVariantMap& k) {
        const relmarc::Selecao s = formSelecao(k);
        // Passo picks the variant of the condition: Protocolo here, Rascunho for the scratch
        // sheets. ordemPeriodo gets the same selection, so condition and order agree.
        const relmarc::Condicao c = relmarc::condicaoPeriodo(s, relmarc::Passo::Protocolo);
        relmarc::TRelMarcacao3 rel;
        rel.defineCondicao(c.texto, c.parametros, relmarc::ordemPeriodo(s));
        formRotulos(rel, k);
        return rel.Documento();
    });
    registro.add(QStringLiteral("RelMarcacaoRascunho"), [](const QVariantMap& k) {
        const relmarc::Selecao s = formSelecao(k);
        const relmarc::Condicao c = relmarc::condicaoPeriodo(s, relmarc::Passo::Rascunho);
        relmarc::TRelMarcacaoRascunho rel;
        rel.defineCondicao(c.texto, c.parametros, relmarc::ordemPeriodo(s));
        formRotulos(rel, k);
        return rel.Documento();
    });
    registro.add(QStringLiteral("RelMarcacaoRetrato"), [](const QVariantMap& k) {
        agenda::FiltroDia f;
        f.medico = k.value(QStringLiteral("MEDICO")).toInt();
        f.dia = k.value(QStringLiteral("DATA")).toDate();
        const agenda::CondicaoDia c = agenda::condicaoDia(f);
        relmarc::TRelMarcacaoRetrato rel;
        rel.defineCondicao(c.texto, c.parametros, QString());
        formRotulos(rel, k);
        return rel.Documento();
    });
    registro.add(QStringLiteral("RelMarcacaoRetrato2"), [](const QVariantMap& k) {
        agenda::FiltroDia f;
        f.medico = k.value(QStringLiteral("MEDICO")).toInt();
        f.dia = k.value(QStringLiteral("DATA")).toDate();
        const agenda::CondicaoDia c = agenda::condicaoDia(f);
        relmarc::TRelMarcacaoRetrato2 rel;
        rel.defineCondicao(c.texto, c.parametros);
        formRotulos(rel, k);
        return rel.Documento();
    });
    registro.add(QStringLiteral("RelMarcacao2"), [](const QVariantMap& k) {
        agenda::FiltroDia f;
        f.medico = k.value(QStringLiteral("MEDICO")).toInt();
        f.dia = k.value(QStringLiteral("DATA")).toDate();
        const agenda::CondicaoDia c = agenda::condicaoDia(f);
        relmarc::TRelMarcacao2 rel;
        rel.w_Titulo = QStringLiteral("Marcacao de Consultas");
        rel.defineCondicao(c.texto, c.parametros);
        formRotulos(rel, k);
        return rel.Documento();
    });

    registro.add(QStringLiteral("EstMarcacaoSUSCanc"), [](const QVariantMap& k) {
        relmarc::TEstMarcacaoSUSCanc rel;
        const QDate dia = k.value(QStringLiteral("DATA")).toDate();
        // The period ends on DATA and starts 30 days earlier: 31 March gives 1 March.
        rel.definePeriodo(dia.addDays(-30), dia, QVariant());
        formRotulos(rel, k);
        return rel.Documento();
    });
    registro.add(QStringLiteral("RelConfigAGENDA"), [](const QVariantMap& k) {
        relmarc::TRelConfigAGENDA rel;
        formRotulos(rel, k);
        return rel.Documento();
    });

    // The appointment "MARCACAO"'s own sheets.
    const auto numero = [](const QVariantMap& k) { return k.value(QStringLiteral("MARCACAO")).toInt(); };
    // The time of day is fixed at 10:30 instead of coming from the clock, so the same keys pass
    // the same moment on every call.
    const auto agora = [](const QVariantMap& k) { return QDateTime(k.value(QStringLiteral("DATA")).toDate(), QTime(10, 30)); };
    registro.add(QStringLiteral("PacMarcacao"), [numero, agora](const QVariantMap& k) {
        impmarc::TPacMarcacao f;
        f.portal = QStringLiteral("https://portal.exemplo.com.br/agendamentos/consulta");
        f.w_texto1 = formMensagem();
        return f.Documento(numero(k), agora(k));
    });
    registro.add(QStringLiteral("RelComprovanteMarcacao"), [numero, agora](const QVariantMap& k) {
        impmarc::TRelComprovanteMarcacao f;
        f.QRMemo2 = formMensagem();
        return f.Documento(numero(k), agora(k));
    });
    // The text vouchers written to a file and printed as a slip: the plain
    // one (arrival time, punctuality line) and the business unit's.
    registro.add(QStringLiteral("ComprovanteMarcacaoTexto"), [numero, agora](const QVariantMap& k) {
        const impmarc::Marcacao m = impmarc::le(numero(k));
        // The appointment is read once and serves both vouchers. The options apply to the first
        // only; comprovanteUnidade takes none.
        impmarc::OpcoesTexto o;
        o.chegada = impmarc::janelaChegada(m.hora);
        o.personalizada = true;
        o.pontualidade = true;
        o.razaoSocial = impmarc::leEmpresa().razaoSocial;
        report::Document doc = impmarc::documentoTexto(impmarc::comprovanteTexto(m, o, agora(k)));
        // The second voucher is appended to the first, so the caller gets one document holding
        // both.
        doc.append(impmarc::documentoTexto(impmarc::comprovanteUnidade(m, agora(k))));
        return doc;
    });
    registro.add(QStringLiteral("Ficha_ECG"), [numero, agora](const QVariantMap& k) {
        impmarc::TFicha_ECG f;
        f.w_Rodape1 = formRodape();
        return f.Documento(numero(k), agora(k));
    });
    registro.add(QStringLiteral("Ficha_AutorizaProcedimento"), [numero, agora](const QVariantMap& k) {
        impmarc::TFicha_AutorizaProcedimento f;
        f.w_Rodape1 = formRodape();
        // Without CODIGOCPS in the map this is 0.
        f.codigoCps = k.value(QStringLiteral("CODIGOCPS")).toInt();
        return f.Documento(numero(k), agora(k));
    });
    registro.add(QStringLiteral("FichaATDTOLV"), [numero, agora](const QVariantMap& k) {
        impmarc::TFichaATDTOLV f;
        f.w_Rodape1 = formRodape();
        return f.Documento(numero(k), agora(k));
    });
}

}  // namespace scheduling
