// The dental side of the batches: the dental guide of a guide lot with its
// initial odontogram, and the annex lot with the initial-situation annex.
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "tiss/uFunction.h"
#include "tiss/uZAruvEDE.h"

namespace tiss {

namespace {

// Writes the dental guide and the initial-situation annex as nested XML, one fragment per call,
// from the message object behind FMensagemTISS. Open methods leave their elements open for later
// calls to fill and close, so the caller's order of calls decides the structure. xmlFecha is given
// no name, which means each close has to pair with the latest element still open. The message
// holds one procedure and one tooth at a time, so the caller refills those fields before repeating
// a call. Guide and annex share the methods that open and close the clinical situation, but each
// has its own tooth writer.
const TguiaOdonto& odontoGuia(TmensagemTISS& m) { return m.prestadorParaOperadora.loteGuias.guiasTISS.guiaOdonto; }
QString odontoData(const QDateTime& d) { return formataData(d).trimmed(); }
QString odontoPlano(const QString& v) { return tiraAcentos(v).trimmed(); }

}  // namespace

// ---------------------------------------------------------------- dental guide

void ZAruvEDE::abreGuiaOdonto()
{
    // The kind of guide goes to guiaDoLote before the tag is opened, in the same order as for the
    // annex.
    guiaDoLote(QStringLiteral("guiaOdonto"));
    xmlAbre(4, QStringLiteral("guiaOdonto"));
    xmlDescarrega();
}

// registroANS and numeroGuiaPrestador are written without a condition; the other five fields drop
// out when not set. The two dates need their own dataVazia test because the optional writer tests
// text, not a date.
void ZAruvEDE::geraCabecalhoGuiaOdonto()
{
    const TguiaOdonto& g = odontoGuia(*FMensagemTISS);
    // Padded on the left to six characters: 1234 goes out as 001234. The trim comes first, since
    // blanks would otherwise count towards the six.
    xmlElemento(5, QStringLiteral("registroANS"), zerosEsquerda(odontoPlano(g.registroANS), 6));
    xmlElemento(5, QStringLiteral("numeroGuiaPrestador"), g.numeroGuiaPrestador.trimmed());
    xmlElementoOpcional(5, QStringLiteral("numeroGuiaPrincipal"), g.numeroGuiaPrincipal.trimmed());
    if (!dataVazia(g.dataAutorizacao)) xmlElemento(5, QStringLiteral("dataAutorizacao"), odontoData(g.dataAutorizacao));
    xmlElementoOpcional(5, QStringLiteral("senhaAutorizacao"), g.senhaAutorizacao.trimmed());
    if (!dataVazia(g.validadeSenha)) xmlElemento(5, QStringLiteral("validadeSenha"), odontoData(g.validadeSenha));
    xmlElementoOpcional(5, QStringLiteral("numeroGuiaOperadora"), g.numeroGuiaOperadora.trimmed());
    xmlDescarrega();
}

void ZAruvEDE::geraBeneficiarioOdonto()
{
    geraBeneficiario(5, odontoGuia(*FMensagemTISS).dadosBeneficiario, false);
}

// Only the plan is written without a condition. For the other three the optional writer tests the
// text after formatoMaiusculo, not the value as held.
void ZAruvEDE::geraPlanoBeneficiarioOdonto()
{
    const TguiaOdonto& g = odontoGuia(*FMensagemTISS);
    xmlElemento(5, QStringLiteral("planoBeneficiario"), formatoMaiusculo(g.planoBeneficiario));
    xmlElementoOpcional(5, QStringLiteral("nomeEmpresa"), formatoMaiusculo(g.nomeEmpresa));
    xmlElementoOpcional(5, QStringLiteral("numeroTelefone"), formatoMaiusculo(g.numeroTelefone));
    xmlElementoOpcional(5, QStringLiteral("nomeTitular"), formatoMaiusculo(g.nomeTitular));
    xmlDescarrega();
}

// The first executing professional has code, name, CRO and state written without a condition. The
// requesting and the second executing professional are optional field by field, so a guide without
// them carries no empty tags for them.
void ZAruvEDE::geraProfissionaisResponsavelOdonto()
{
    const TdadosProfissionaisResponsavel& p = odontoGuia(*FMensagemTISS).dadosProfissionaisResponsavel;
    // The optional states test the trimmed abbreviation; each writes the
    // state's IBGE code.
    auto uf = [this](const QString& nome, const QString& valor, bool sempre) {
        // With sempre true, as for ufExec, the lookup runs and the element is written even for a
        // blank state. Otherwise a blank state never reaches codigoUFIBGE.
        if (sempre || !valor.trimmed().isEmpty()) xmlElemento(6, nome, codigoUFIBGE(valor).toUpper());
    };
    xmlAbre(5, QStringLiteral("dadosProfissionaisResponsaveis"));
    xmlElementoOpcional(6, QStringLiteral("nomeProfSolic"), formatoMaiusculo(p.nomeProfSolic));
    xmlElementoOpcional(6, QStringLiteral("croSolic"), p.croSolic.trimmed());
    uf(QStringLiteral("ufSolic"), p.ufSolic, false);
    xmlElementoOpcional(6, QStringLiteral("cbosSolic"), p.cbosSolic.trimmed());
    xmlElemento(6, QStringLiteral("codigoProfExec"), p.codigoProfExec.trimmed());
    xmlElemento(6, QStringLiteral("nomeProfExec"), formatoMaiusculo(p.nomeProfExec));
    xmlElemento(6, QStringLiteral("croExec"), formatoMaiusculo(p.croExec));
    uf(QStringLiteral("ufExec"), p.ufExec, true);
    xmlElementoOpcional(6, QStringLiteral("cnesExec"), p.cnesExec.trimmed());
    xmlElementoOpcional(6, QStringLiteral("nomeProfExec2"), formatoMaiusculo(p.nomeProfExec2));
    xmlElementoOpcional(6, QStringLiteral("croExec2"), p.croExec2.trimmed());
    uf(QStringLiteral("ufExec2"), p.ufExec2, false);
    xmlElementoOpcional(6, QStringLiteral("cbosExec2"), p.cbosExec2.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// Leaves procedimentosExecutados open so that geraProcSolicOdonto and geraProcedimentoOdonto can
// write into it at level 6. For several procedures the whole sequence, from this call to the
// closing one, is repeated with the fields refilled in between.
void ZAruvEDE::abreProcedimentosExecutadosOdonto()
{
    xmlAbre(5, QStringLiteral("procedimentosExecutados"));
    if (desde304())
        xmlElemento(6, QStringLiteral("sequencialItem"),
                    QString::number(odontoGuia(*FMensagemTISS).procedimentosExecutados.sequencialItem));
    xmlDescarrega();
}

// Closes its own element again, so procedimentosExecutados is the innermost one when
// geraProcedimentoOdonto goes on with denteRegiao.
void ZAruvEDE::geraProcSolicOdonto()
{
    const TprocedimentoDados& p = odontoGuia(*FMensagemTISS).procedimentosExecutados.procSolic;
    xmlAbre(6, QStringLiteral("procSolic"));
    xmlElemento(7, QStringLiteral("codigoTabela"), p.codigoTabela.trimmed());
    xmlElemento(7, QStringLiteral("codigoProcedimento"), p.codigoProcedimento.trimmed());
    xmlElemento(7, QStringLiteral("descricaoProcedimento"), formatoMaiusculo(p.descricaoProcedimento));
    xmlFecha();
    xmlDescarrega();
}

// denteRegiao is written in every case: with tooth and region both blank it holds an empty
// codRegiao. dataRealizacao is unconditional too, while face, quantities, amounts and the
// authorised flag appear only when set.
void ZAruvEDE::geraProcedimentoOdonto()
{
    const TprocedimentosExecutadosOdonto& p = odontoGuia(*FMensagemTISS).procedimentosExecutados;
    xmlAbre(6, QStringLiteral("denteRegiao"));
    // One of the two: the tooth wins when both are set.
    if (!p.denteRegiao.codDente.trimmed().isEmpty()) xmlElemento(7, QStringLiteral("codDente"), p.denteRegiao.codDente.trimmed());
    else xmlElemento(7, QStringLiteral("codRegiao"), p.denteRegiao.codRegiao.trimmed());
    xmlFecha();
    xmlElementoOpcional(6, QStringLiteral("denteFace"), p.denteFace.trimmed());
    // A count of 0 or below is taken as not given: 2 writes the element, 0 writes none.
    if (p.qtdProc > 0) xmlElemento(6, QStringLiteral("qtdProc"), QString::number(p.qtdProc));
    geraOpcionalPositivo(6, QStringLiteral("qtdUS"), p.qtdUS, false);
    geraOpcionalPositivo(6, QStringLiteral("valorProc"), p.valorProc, false);
    geraOpcionalPositivo(6, QStringLiteral("valorFranquia"), p.valorFranquia, false);
    // boNone means no answer and drops the element, so an explicit no still goes out and stays
    // distinct from it.
    if (p.autorizado != Tst_logico::boNone) xmlElemento(6, QStringLiteral("autorizado"), logicoTexto(p.autorizado));
    xmlElemento(6, QStringLiteral("dataRealizacao"), odontoData(p.dataRealizacao));
    xmlDescarrega();
}

// Has to run before geraDadosComplementaresOdonto, whose level 5 elements belong beside
// procedimentosExecutados and not inside it.
void ZAruvEDE::fechaProcedimentosExecutadosOdonto()
{
    xmlFecha();
    xmlDescarrega();
}

// Nothing here is unconditional, so a guide without these data gets no element from this call. The
// totals are taken as the message holds them; they are not added up from the procedures written
// before.
void ZAruvEDE::geraDadosComplementaresOdonto()
{
    const TguiaOdonto& g = odontoGuia(*FMensagemTISS);
    if (!dataVazia(g.dataTerminoTrat)) xmlElemento(5, QStringLiteral("dataTerminoTrat"), odontoData(g.dataTerminoTrat));
    xmlElementoOpcional(5, QStringLiteral("tipoAtendimento"), g.tipoAtendimento.trimmed());
    xmlElementoOpcional(5, QStringLiteral("tipoFaturamento"), g.tipoFaturamento.trimmed());
    geraOpcionalPositivo(5, QStringLiteral("qtdTotalUS"), g.qtdTotalUS, false);
    geraOpcionalPositivo(5, QStringLiteral("valorTotalProc"), g.valorTotalProc, false);
    geraOpcionalPositivo(5, QStringLiteral("valorTotalFranquia"), g.valorTotalFranquia, false);
    xmlElementoOpcional(5, QStringLiteral("observacao"), formatoMaiusculo(g.observacao));
    xmlDescarrega();
}

// Opens two elements, odontoInicial and ct_situacaoInicial inside it, and leaves both open. The
// teeth follow between abreSituacaoClinica and fechaSituacaoClinica.
void ZAruvEDE::abreOdontoInicialOdonto()
{
    const TanexoSituacaoInicialGTO& o = odontoGuia(*FMensagemTISS).odontoInicial;
    xmlAbre(5, QStringLiteral("odontoInicial"));
    xmlElemento(6, QStringLiteral("numeroGuiaAnexo"), o.numeroGuiaAnexo.trimmed());
    xmlElemento(6, QStringLiteral("numeroGuiaReferenciada"), o.numeroGuiaReferenciada.trimmed());
    xmlElementoOpcional(6, QStringLiteral("numeroGuiaOperadora"), o.numeroGuiaOperadora.trimmed());
    xmlAbre(6, QStringLiteral("ct_situacaoInicial"));
    xmlDescarrega();
}

// One call writes one tooth, at level 8 under the situacaoClinica that abreSituacaoClinica puts at
// level 7.
void ZAruvEDE::geraDentesOdonto()
{
    const Tdentes& d = odontoGuia(*FMensagemTISS).odontoInicial.situacaoInicial.situacaoClinica.dentes;
    xmlAbre(8, QStringLiteral("dentes"));
    xmlElemento(9, QStringLiteral("elementoDentario"), d.elementoDentario.trimmed());
    xmlElemento(9, QStringLiteral("condicaoClinica"), d.condicaoClinica.trimmed());
    xmlFecha();
    xmlDescarrega();
}

// Needs fechaSituacaoClinica to have run. With situacaoClinica still open, these fields would land
// inside it and the two closes below would leave odontoInicial open.
void ZAruvEDE::fechaOdontoInicialOdonto()
{
    const TsituacaoInicial& s = odontoGuia(*FMensagemTISS).odontoInicial.situacaoInicial;
    if (s.doencaPeriodontal != Tst_logico::boNone) xmlElemento(7, QStringLiteral("doencaPeriodontal"), logicoTexto(s.doencaPeriodontal));
    if (s.alteracaoTecidoMole != Tst_logico::boNone)
        xmlElemento(7, QStringLiteral("alteracaoTecidoMole"), logicoTexto(s.alteracaoTecidoMole));
    xmlElementoOpcional(7, QStringLiteral("observacao"), s.observacao.trimmed());
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaGuiaOdonto()
{
    xmlFecha();
    xmlDescarrega();
}

// ---------------------------------------------------------------- annex lot

void ZAruvEDE::abreLoteAnexos()
{
    // Guide type and count start afresh, since values left from an earlier lot would otherwise
    // carry over into this one.
    m_tipoGuiaLote.clear();
    m_guiasLote = 0;
    abrePrestadorParaOperadora();
    xmlAbre(2, QStringLiteral("loteAnexos"));
    xmlElemento(3, QStringLiteral("numeroLote"), odontoPlano(FMensagemTISS->prestadorParaOperadora.loteAnexos.numeroLote));
    xmlAbre(3, QStringLiteral("AnexosGuiasTISS"));
    xmlDescarrega();
}

// Closes from the inside out: AnexosGuiasTISS, loteAnexos, then the envelope that abreLoteAnexos
// opened first.
void ZAruvEDE::fechaLoteAnexos()
{
    xmlFecha();
    xmlFecha();
    xmlDescarrega();
    fechaPrestadorParaOperadora();
}

// Stops inside ct_situacaoInicial with two elements open, which different methods close:
// geraDadosComplementaresSituacaoInicial ends ct_situacaoInicial and fechaAnexoSituacaoInicial
// ends the annex.
void ZAruvEDE::abreAnexoSituacaoInicial()
{
    const TanexoSituacaoInicial& a = FMensagemTISS->prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSituacaoInicial;
    guiaDoLote(QStringLiteral("anexoSituacaoInicial"));
    xmlAbre(4, QStringLiteral("anexoSituacaoInicial"));
    xmlElemento(5, QStringLiteral("registroANS"), zerosEsquerda(odontoPlano(a.registroANS), 6));
    xmlElemento(5, QStringLiteral("numeroGuiaAnexo"), odontoPlano(a.numeroGuiaAnexo));
    xmlElemento(5, QStringLiteral("numeroGuiaReferenciada"), odontoPlano(a.numeroGuiaReferenciada));
    xmlElementoOpcional(5, QStringLiteral("numeroGuiaOperadora"), odontoPlano(a.numeroGuiaOperadora));
    xmlElemento(5, QStringLiteral("nomeBeneficiario"), formatoMaiusculo(a.nomeBeneficiario));
    xmlElemento(5, QStringLiteral("numeroCarteira"), odontoPlano(a.numeroCarteira));
    xmlAbre(5, QStringLiteral("ct_situacaoInicial"));
    xmlDescarrega();
}

// The clinical situation's tags stand at 14 spaces in the annex and in the
// dental guide's odontogram alike.
void ZAruvEDE::abreSituacaoClinica()
{
    // Level 7 at two spaces a level gives those 14. The annex has the parent at level 5, so
    // nesting there follows from the order of opens and closes, not from this number.
    xmlAbre(7, QStringLiteral("situacaoClinica"));
    xmlDescarrega();
}

// Reads the tooth from the annex lot, whereas geraDentesOdonto reads it from the guide, so the two
// are not interchangeable although both write into situacaoClinica.
void ZAruvEDE::geraDentesSituacaoClinica()
{
    const Tdentes& d = FMensagemTISS->prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSituacaoInicial.situacaoInicial
                           .situacaoClinica.dentes;
    xmlAbre(7, QStringLiteral("dentes"));
    xmlElemento(8, QStringLiteral("elementoDentario"), odontoPlano(d.elementoDentario));
    xmlElemento(8, QStringLiteral("condicaoClinica"), odontoPlano(d.condicaoClinica));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaSituacaoClinica()
{
    xmlFecha();
    xmlDescarrega();
}

// Must be called even when all three fields are empty, because its xmlFecha ends
// ct_situacaoInicial. Without it, fechaAnexoSituacaoInicial would close that element instead and
// leave the annex open.
void ZAruvEDE::geraDadosComplementaresSituacaoInicial()
{
    const TsituacaoInicial& s = FMensagemTISS->prestadorParaOperadora.loteAnexos.anexosGuiasTiss.anexoSituacaoInicial.situacaoInicial;
    if (s.doencaPeriodontal != Tst_logico::boNone) xmlElemento(6, QStringLiteral("doencaPeriodontal"), logicoTexto(s.doencaPeriodontal));
    if (s.alteracaoTecidoMole != Tst_logico::boNone)
        xmlElemento(6, QStringLiteral("alteracaoTecidoMole"), logicoTexto(s.alteracaoTecidoMole));
    xmlElementoOpcional(6, QStringLiteral("observacao"), formatoMaiusculo(s.observacao));
    xmlFecha();
    xmlDescarrega();
}

void ZAruvEDE::fechaAnexoSituacaoInicial()
{
    xmlFecha();
    xmlDescarrega();
}

}  // namespace tiss
