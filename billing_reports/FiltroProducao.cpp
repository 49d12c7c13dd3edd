/*
 * Turns the dialog's choices into one string with two quoting regimes. Up to the closing "')" the
 * text is itself a string literal, so each apostrophe inside it is doubled; the joins and
 * conditions after it use plain ones. montaFiltro appends the pieces strictly in order and fills
 * the description lines along the way. The small helpers check times and codes or format dates
 * before they enter the text. A refused value throws, and the half-built result is dropped with
 * it.
 */
#include "billing_reports/FiltroProducao.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <stdexcept>

namespace producao {

namespace {

// A time of day as the masked edits give it, checked: "08:00".
QString filtroProdHora(const QString& texto, const char* campo)
{
    static const QRegularExpression forma(QStringLiteral("^\\d\\d:\\d\\d$"));
    const QString t = texto.trimmed();
    // The pattern alone would let "99:99" through; QTime refuses it because hours stop at 23.
    // "8:00" fails the pattern for want of a digit.
    if (!forma.match(t).hasMatch() || !QTime::fromString(t, QStringLiteral("HH:mm")).isValid())
        throw std::runtime_error(QStringLiteral("Hora %1 inválida: \"%2\".").arg(QLatin1String(campo), texto).toStdString());
    // Returned trimmed, since montaFiltro compares it literally with "00:00" and "23:59".
    return t;
}

// The fixed width matters because the codes are compared as text: with ten digits each, text order
// equals numeric order, whereas "9" would sort after "10". Spaces are not trimmed but refused.
QString filtroProdCodigo(const QString& texto, const char* campo)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{10}$"));
    if (!forma.match(texto).hasMatch())
        throw std::runtime_error(
            QStringLiteral("O código de procedimento \"%1\" deve ter 10 dígitos (%2).").arg(texto, QLatin1String(campo)).toStdString());
    return texto;
}

QString filtroProdY(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// Month first, as the SQL literals expect. An invalid QDate gives an empty string, so inicio and
// fim must be set before montaFiltro is called.
QString dataFiltro(const QDate& d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

Filtro montaFiltro(const OpcoesFiltro& o, const QString& tabela)
{
    // Added next to an apostrophe already in a literal, q doubles it: 31 May 2024 becomes
    // ''05/31/2024'' in the quoted part. In the tail q stands alone as a plain apostrophe.
    const QString q = QStringLiteral("'");
    const auto D = [](const QDate& d) { return dataFiltro(d); };
    const bool lancamento = o.base == BaseData::Lancamento;
    const QString hora1 = filtroProdHora(o.hora1, "inicial");
    const QString hora2 = filtroProdHora(o.hora2, "final");
    const bool horasPadrao = hora1 == QLatin1String("00:00") && hora2 == QLatin1String("23:59");

    Filtro f;
    QString& t = f.texto;
    QStringList& desc = f.descricao;

    // The quoted part: the WHERE clause the attendance-item procedure applies.
    t += QStringLiteral("('");
    // Each case opens a parenthesis and writes the lower bound only; the shared code after the
    // switch adds the upper bound and closes it.
    switch (o.base) {
    // A wide net on A_DATAFAT, from 90 days before the period to 45 after; the exact test on
    // CPS.DATA comes in the tail. For 1 to 31 May 2024 it spans 02/01/2024 to 07/15/2024.
    case BaseData::Lancamento:
        t += QStringLiteral(" WHERE (") + QStringLiteral(" A_DATAFAT between '") + q + D(o.inicio.addDays(-90)) + q + QStringLiteral("'");
        break;
    case BaseData::Fatura:
        t += QStringLiteral(" where (") + QStringLiteral(" A_DATA between '") + q + D(o.inicio) + q + QStringLiteral("'");
        break;
    case BaseData::RecebimentoItem:
        t += QStringLiteral(" where (")
             + QStringLiteral(" (SELECT FIRST 1 (GLOSADATA) FROM CPS2 WHERE (CODIGOCPS2=CODIGOCPS) AND GLOSADATA IS NOT NULL AND GLOSADATA >= '")
             + q + filtroProdY(o.inicio.addDays(-365)) + q + QStringLiteral("') BETWEEN  '") + q + filtroProdY(o.inicio) + q
             + QStringLiteral("' ");
        break;
    case BaseData::Recebimento:
        t += QStringLiteral(" where (") + QStringLiteral(" DATARECEBIMENTO between '") + q + D(o.inicio) + q + QStringLiteral("'");
        break;
    case BaseData::Nenhuma:
        t += QStringLiteral(" where (") + QStringLiteral(" A_DATAFAT between '") + q + D(o.inicio) + q + QStringLiteral("'");
        break;
    }
    if (lancamento)
        t += QStringLiteral(" and '") + q + D(o.fim.addDays(45)) + q + QStringLiteral("')");
    else
        t += QStringLiteral(" and '") + q + D(o.fim) + q + QStringLiteral("')");
    t += QStringLiteral(" and ((A_SITUACAO<>6) AND (A_SITUACAO<>7)) ");
    if (o.usuario) {
        t += QStringLiteral(" and codigo=") + QString::number(o.usuarioChave);
        desc << QStringLiteral("Usuário: ") + o.usuarioNome;
    }
    // The leading 0 keeps the list valid when no type is checked; "01-AMBULATORIO" makes it
    // in(0,01).
    t += QStringLiteral(" AND codigopla in(") + QStringLiteral("0");
    QString linhaTipos;
    static const QRegularExpression tipoForma(QStringLiteral("^\\d\\d"));
    for (const QString& tipo : o.tipos) {
        if (!tipoForma.match(tipo).hasMatch())
            throw std::runtime_error(QStringLiteral("Tipo de atendimento inválido: \"%1\".").arg(tipo).toStdString());
        // Only the two digits just checked reach the SQL; the rest of the label goes to the
        // description alone.
        t += QStringLiteral(",") + tipo.left(2);
        linhaTipos += QStringLiteral(",") + tipo;
    }
    t += QStringLiteral(")");
    desc << linhaTipos;
    if (o.depto) {
        QString codigos;
        // Each key is put in front, so 3 and 7 give "7,3,". The closing 0 takes up the last comma
        // and also keeps an empty department valid.
        for (int u : o.usuariosDepto) codigos = QString::number(u) + QStringLiteral(",") + codigos;
        t += QStringLiteral(" and codigo in (") + codigos + QStringLiteral("0)");
    }
    // Lancamento applies its hours in the tail instead. With porHora, 08:00 to 12:00 selects those
    // hours on each day; otherwise it is one unbroken span from inicio at hora1 to fim at hora2.
    if (!lancamento && !horasPadrao) {
        if (o.porHora)
            t += QStringLiteral(" and ( CAST( A_HORA AS TIME ) between '") + q + hora1 + QStringLiteral("'") + q
                 + QStringLiteral(" and '") + q + hora2 + q + QStringLiteral("')");
        else
            t += QStringLiteral(" and ( ") + QStringLiteral(" CAST(A_DATAFAT AS DATE) + CAST(A_HORA AS TIME) between '") + q
                 + D(o.inicio) + QStringLiteral(" ") + hora1 + QStringLiteral("'") + q + QStringLiteral(" and '") + q + D(o.fim)
                 + QStringLiteral(" ") + hora2 + q + QStringLiteral("')");
    }
    if (!o.todosConvenios)
        t += QStringLiteral(" and (CONVENIO BETWEEN ") + QString::number(o.convenio1) + QStringLiteral(" and ")
             + QString::number(o.convenio2) + QStringLiteral(")");
    // The guide kinds are described when they narrow the report (all four
    // checked, the default, says nothing).
    const bool todasGuias = o.guiaEnf && o.guiaApto && o.guiaUti && o.guiaCC;
    if (!todasGuias && o.guiaEnf) desc << QStringLiteral("Guia Enfer");
    if (!todasGuias && o.guiaApto) desc << QStringLiteral("Guia Apto");
    if (!todasGuias && o.guiaUti) desc << QStringLiteral("Guia UTI");
    if (!todasGuias && o.guiaCC) desc << QStringLiteral("Guia Centro Cirúrgico");
    // Ends the quoted argument opened at the start; from here on apostrophes are no longer
    // doubled.
    t += QStringLiteral("')");

    // The tail: joins and conditions on the rows that come back.
    if (o.reciboParticular) t += QStringLiteral(" left join recibo on (recibo.cps = cps.codigocps)");
    // As an inner join it also drops the rows whose professional lacks honorario = 'S'. tabela is
    // used in the joins only; later conditions name CPS outright.
    t += QStringLiteral(" INNER join medicos on (") + QStringLiteral(" medicos.a_medicos=") + tabela
         + QStringLiteral(".a_medicos and medicos.honorario = 'S')");
    // The insurer class conditions further down read their columns from this join.
    t += QStringLiteral(" INNER JOIN CONVENIO on (convenio.convenio=") + tabela + QStringLiteral(".convenio) ");
    const bool tipoEscolhido = !o.todosProcedimentos && !o.tipoServico.isEmpty() && o.tipoServico != QLatin1String("Todos");
    if (tipoEscolhido) {
        // "B-Consultas" gives B. The range check keeps an apostrophe or an accented letter out of
        // the literal.
        const QChar letra = o.tipoServico.at(0).toUpper();
        if (letra < QLatin1Char('A') || letra > QLatin1Char('Z'))
            throw std::runtime_error(QStringLiteral("Tipo de procedimento inválido: \"%1\".").arg(o.tipoServico).toStdString());
        t += QStringLiteral(" inner join servicos ON ((SERVICOS.A_TIPO='") + letra + QStringLiteral("') ")
             + QStringLiteral(" and (servicos.codigoserv=") + tabela + QStringLiteral(".codigoserv)) ");
        desc << QStringLiteral("Tipo Proc.: ") + o.tipoServico;
    }
    // Always true, so that each optional condition can simply begin with "and".
    t += QStringLiteral(" where 1=1 ");
    if (o.base == BaseData::RecebimentoItem)
        t += QStringLiteral(" AND GLOSADATA between '") + D(o.inicio) + QStringLiteral("'") + QStringLiteral(" and '") + D(o.fim)
             + QStringLiteral("' ");
    // The exact period for Lancamento. Over full days the end carries 23:59:59, so entries made
    // during the last day still count.
    if (lancamento) {
        if (horasPadrao)
            t += QStringLiteral(" and ( CPS.DATA between ") + q + D(o.inicio) + q + QStringLiteral(" and ") + q
                 + o.fim.toString(QStringLiteral("MM/dd/yyyy 23:59:59")) + q + QStringLiteral(")");
        else
            t += QStringLiteral(" and ( CAST( CPS.DATA AS DATE ) + CAST( CPS.HORA AS TIME ) between ") + q + D(o.inicio)
                 + QStringLiteral(" ") + hora1 + q + QStringLiteral(" and ") + q + D(o.fim) + QStringLiteral(" ") + hora2 + q
                 + QStringLiteral(")");
    }
    // A null valor fails the comparison too, so those rows go as well as the zero ones.
    if (o.semCpsZerada) t += QStringLiteral(" and (cps.valor >= 0.01)");
    if (!o.todosMedicos)
        t += QStringLiteral(" and CPS.A_MEDICOS>=") + QString::number(o.medico1) + QStringLiteral(" and CPS.A_MEDICOS<=")
             + QString::number(o.medico2);
    // A null GRUPOSUS counts as 00, so CODIGOAMB 10101012 is compared as 0010101012. The codes are
    // checked only when this filter is on.
    if (!o.todosProcedimentos) {
        const QString c1 = filtroProdCodigo(o.codigo1, "De");
        const QString c2 = filtroProdCodigo(o.codigo2, "até");
        t += QStringLiteral(" and (COALESCE(CPS.GRUPOSUS,'00')||CPS.CODIGOAMB between '") + c1 + QStringLiteral("' and '") + c2
             + QStringLiteral("')");
        desc << QStringLiteral("Cód AMB: ") + c1 + QStringLiteral(" até ") + c2;
    }
    if (o.unidade) {
        t += QStringLiteral(" and (CPS.UNIDADENEGOCIO=") + QString::number(o.unidadeChave) + QStringLiteral(")");
        desc << QStringLiteral("UN Negócio: ") + o.unidadeNome;
    }
    if (!o.todasEmpresas) {
        t += QStringLiteral(" AND CPS.EMPRESA=") + QString::number(o.empresa);
        desc << QStringLiteral("Empresa: ") + o.empresaNome;
    }
    if (!o.empresaSUS) {
        // Index 0 and -1 add no condition. A null particular matches neither 'S' nor <> 'S', so
        // such insurers fall out of both choices.
        if (o.classeIndice == 1) {
            t += QStringLiteral("  and convenio.particular = 'S'");
            desc << QStringLiteral("Somente particular");
        } else if (o.classeIndice == 2) {
            t += QStringLiteral("  and convenio.particular <> 'S'");
            desc << QStringLiteral("Somente Convênios");
        } else if (o.classeIndice >= 3) {
            static const QRegularExpression classe(QStringLiteral("^\\d\\d"));
            if (!classe.match(o.classeTexto).hasMatch())
                throw std::runtime_error(QStringLiteral("Classe de convênio inválida: \"%1\".").arg(o.classeTexto).toStdString());
            t += QStringLiteral("  and convenio.fromconvenio = ") + o.classeTexto.left(2);
            desc << QStringLiteral("Somente: ") + o.classeTexto;
        }
    }
    static const struct {
        const char* nome;
        const char* codigo;
    } faturas[] = {{"Clinico", "1"}, {"U.T.I.", "2"}, {"Semi", "3"}, {"UTI-Neuro", "4"}, {"Cirurgico", "5"}};
    for (const auto& fat : faturas)
        if (o.tipoFatura == QLatin1String(fat.nome))
            t += QStringLiteral(" AND (TIPOFATURA='") + QLatin1String(fat.codigo) + QStringLiteral("') ");
    return f;
}

}  // namespace producao
