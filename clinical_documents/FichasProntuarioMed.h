#pragma once
// The prints of the physician's record print menu that read the current
// attendance (Dados()->CPS1) and its patient: the consumption sheet, the
// physician's report sheet ("Relatório Médico") on A4 or A5 and the AIH
// request report ("LAUDO PARA EMISSÃO DE AIH") in its three layouts.
// Each form is created once by its opener and reused; every print lays the
// form out again from the rows the attendance has then.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <memory>
#include <optional>

namespace db {
class Query;
}
namespace report {
struct Document;
class ImageItem;
class Report;
}

namespace fichasmed {

// "Laudo AIH" is offered for admissions: every attendance type from 3 on
// (the type is a number: 10 is not 1).
bool LaudoAIHAtivo(int codigoPla);
// Copies of the A4 report named by the parameter Ficha_CPSMedA52: none
// (keep the form's own) when empty or "1"; no value either when it is not a
// whole number above 0, which `valido` tells.
std::optional<int> CopiasFichaA52(const QString& parametro, bool* valido = nullptr);
// The council line under a professional's signature: "CRM: 123 / BA"
// when no council type is stored.
QString LinhaConselho(const QString& tipo, const QString& numero, const QString& uf);
// The AIH's character code of an attendance origin (CPS1.ORIGEM): "01"
// for 1, 4, 5, 6, "02" for 2, 7, 8, "03" for 3, blank otherwise.
QString LaudoAIHCarater(const QString& origem);
// The CNS a request prints: the first of the attendance's registration (the
// classic layout passes it, the state one does not), the patient's card and
// the patient's registration that is not blank.
QString LaudoAIHCns(const QString& doAtendimento, const QString& cartao, const QString& matricula);
// The clinic of a request: the AIH speciality 1 to 9 of the attendance by
// its name ("01 - Cirurgia Geral" ...), else by the guide type (6 clinic, 7
// surgery, 8 obstetrics, 9 paediatrics), else blank.
QString LaudoAIHClinica(const QString& aihEspecialidade, const QString& tipoGuia);
// The classic layout's character of the admission by the guide type.
QString LaudoAIHCaraterClassico(const QString& tipoGuia);
// The eight clinic boxes of the form-window request, in print order, the
// box of the guide type (6 clinic, 7 surgery, 8 obstetrics, 9 paediatrics)
// marked "(X)".
QStringList LaudoAIHClinicas(const QString& tipoAtend1);

// The heading of the classic request by the company's state, with the
// state secretariat's emblem letters ("S" and "E   S   A   B") for "BA"
// only; a BA installation under the municipal secretariat
// (SecretariaMunicipalAIH) heads "SECRETARIA MUNICIPAL DE SAÚDE" without them.
struct SecretariaAIH {
    QString linha, letras, sigla;
};
SecretariaAIH LaudoAIHSecretaria(const QString& uf, bool municipal);
// The professional's document a request prints: with AIHCNSCPF "F" the CPF
// when filled, else the CNS; otherwise the CNS when filled, else the CPF.
// `cns` tells which of the two it is (the state layout marks that box).
struct DocumentoAIH {
    QString numero;
    bool cns = false;
};
DocumentoAIH LaudoAIHDocumento(const QString& aihCnsCpf, const QString& cpf, const QString& cns);
// A CPF of eleven digits as "999.999.999-99"; anything else as it is.
QString LaudoAIHMascaraCPF(const QString& cpf);
// The patient's race or colour as the register lists it ("P" "PARDO" ...);
// blank for a code it does not list.
QString LaudoAIHRacaCor(const QString& cor);
// The IBGE code of the patient's town: the town's name without accents,
// trimmed and upper-cased, in the state of that UF; `comDigito` the code
// with its check digit (MUNCODDV), else MUNCOD. Blank when not found.
QString LaudoAIHCodigoIBGE(const QString& uf, const QString& cidade, bool comDigito);

}  // namespace fichasmed

// "Ficha de Consumo", the "COMPROVANTE DE PRESTAÇÃO DE SERVIÇOS (CPS)" of
// the current attendance: patient and holder, the attendance's dates, main
// service and professional, the procedure items and (unless the opener
// turns them off) the materials and medicines with their charged values,
// and the total of the charged items.
class TFicha_CPSPelvora : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSPelvora(QObject* parent = nullptr);
    ~TFicha_CPSPelvora() override;
    // The materials' title band and lines; the opener sets them for each print.
    bool TituloMatMed = true;
    bool SubDetMatMed = true;
    report::Document Documento();

    // What the last print computed: the total of the charged items and the captions.
    double x_Total = 0;
    QString w_plano, w_Medico, w_Cremeb, w_Servicos, w_Conselho;

private:
    db::Query* m_cps2 = nullptr;
    db::Query* m_cps3 = nullptr;
    db::Query* m_oml = nullptr;
    std::unique_ptr<report::Report> m_relatorio;
};

namespace fichasmed {
// The council of the attendance's professional from its SOLTIPO code ("01" "CRM/BA"); empty for others.
QString ConselhoSolTipo(const QString& codigo);
// The value a charged line prints: its value unless COBRAR is "N" (then 0).
double ValorCobrado(const QString& cobrar, double valor);
}  // namespace fichasmed

// "Relatório Médico" of the current attendance: the record's texts of the
// attendance over the signature of its physician.
class TFichaRelatorioMedico : public QObject {
    Q_OBJECT
public:
    ~TFichaRelatorioMedico() override;
    report::Document Documento();
    // Copies the printer settings take by default (the preview's print dialog).
    int Copias = 1;

    // The title (the opener may replace it) and what the last print computed.
    QString w_Titulo, w_Idade, w_Medico, w_Cremeb;
    QImage Assinatura;

protected:
    TFichaRelatorioMedico(bool a5, const QString& nomeForm, QObject* parent, const QString& titulo = QStringLiteral("Relatório Médico"));

private:
    void QuickRepBeforePrint();
    void QRBand1BeforePrint();

    QVariantMap m_cps;   // the sheet's own row of the attendance
    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* m_assinatura = nullptr;
    bool m_a5 = false;
    bool m_a52 = false;
    bool m_ocultaQPEF = false;
};

class TFicha_CPSMedA4 : public TFichaRelatorioMedico {
    Q_OBJECT
public:
    explicit TFicha_CPSMedA4(QObject* parent = nullptr) : TFichaRelatorioMedico(false, QStringLiteral("TFicha_CPSMedA4"), parent) {}
};
class TFicha_CPSMedA5 : public TFichaRelatorioMedico {
    Q_OBJECT
public:
    explicit TFicha_CPSMedA5(QObject* parent = nullptr) : TFichaRelatorioMedico(true, QStringLiteral("TFicha_CPSMedA5"), parent) {}
};
class TFicha_CPSMedA52 : public TFichaRelatorioMedico {
    Q_OBJECT
public:
    explicit TFicha_CPSMedA52(QObject* parent = nullptr) : TFichaRelatorioMedico(false, QStringLiteral("TFicha_CPSMedA52"), parent) {}
};

// "Ficha de Todos os Atendimentos": every attendance of the current
// attendance's patient, newest first, with its record texts as plain text.
class TFicha_CPSMed3 : public QObject {
    Q_OBJECT
public:
    explicit TFicha_CPSMed3(QObject* parent = nullptr);
    ~TFicha_CPSMed3() override;
    report::Document Documento();
    // The text printed, built by Documento().
    QString qrmExCompl;
};

// "LAUDO PARA EMISSÃO DE AIH" of the current attendance. The layouts differ
// in what they show: the secondary diagnosis, the requested procedure, the
// dates of the request and the requester's council.
class TFichaLaudoAIH : public QObject {
    Q_OBJECT
public:
    ~TFichaLaudoAIH() override;
    // The requested procedure (the attendance's main procedure) is shown.
    bool MostraCampo = false;
    // The date and hour of the request are filled in.
    bool MostraDatas = true;
    // The requesting physician (CPS1.MEDRESP as text).
    QString x_Medico;
    // Captions of the procedure boxes, emptied by the opener.
    QString Procedimento, w_CodAMB10;
    // The caller's mark ("A": the admission note).
    QString veiodeonde;
    // "S": the request comes from an admission note: its CID (CidAdmissao)
    // is the main one and the procedure boxes show the captions above when
    // MostraCampo is set.
    QString admissao;
    QString CidAdmissao;
    // The generic model's texts: signs and symptoms, conditions that justify
    // the stay, results of the diagnostic tests.
    QString QRMemo1, QRMemo2, w_Memo1;
    // Set by the AIH request window: the request's own texts, diagnoses
    // and date below are printed in place of the attendance's, and the
    // procedure boxes show Procedimento and w_CodAMB10 when MostraCampo is.
    bool usaVinculos = false;
    QString vSinais, vCondicoes, vResultados, vCidPrincipal, vCidSecundario, vDataSolicitacao;
    // The request printed is a complementary one (an AIH_EDITAVEL row).
    bool aihComplementar = false;
    // The guide type of the request printed (the complementary row's); empty:
    // the attendance's.
    QString TipoGuia;
    // The CID-10 whose description prints as the initial diagnosis (classic
    // and state layouts); empty, the attendance's main CID stands for it
    // unless the request comes from the admission note.
    QString xcid;
    // The request's gestational risk text, as its window lists it.
    QString w_GestacaoAltoRisco;
    // The admission date of the request printed (with usaVinculos); empty
    // with usaVinculos: none.
    QString vDataInternacao;
    // The clinic the last print computed.
    QString w_Clinica;
    // What the last print of the classic or state layout computed: the
    // requesting professional, his document and council number (blank), the
    // initial diagnosis, the executing unit, the IBGE code, the heading, the
    // authoriser's name, document box and CPF, the issuing body.
    QString w_Nome, w_CNES1, w_Cremeb1, CID1, w_Clinica1, w_CNES, w_IBGE, w_Secretaria;
    QString w_Autorizador, w_DocAutorizador, w_CPFAutorizador, w_OrgaoEmissor;
    bool DocumentoCNS = false;
    report::Document Documento();

protected:
    enum class Modelo { Modelo2, Estadual, Generico };
    TFichaLaudoAIH(Modelo modelo, const QString& nomeForm, QObject* parent);

private:
    report::Document documentoModelo2();
    report::Document documentoClassico();
    report::Document documentoEstadual();
    // The requesting professional, the initial diagnosis and the authoriser.
    void preparaSolicitante();
    Modelo m_modelo;
    QString m_nome;
};

class TLaudoAIH : public TFichaLaudoAIH {
    Q_OBJECT
public:
    explicit TLaudoAIH(QObject* parent = nullptr) : TFichaLaudoAIH(Modelo::Modelo2, QStringLiteral("TLaudoAIH"), parent) {}
};
class TFicha_InterSUSpe : public TFichaLaudoAIH {
    Q_OBJECT
public:
    explicit TFicha_InterSUSpe(QObject* parent = nullptr) : TFichaLaudoAIH(Modelo::Estadual, QStringLiteral("TFicha_InterSUSpe"), parent) {}
};
// The generic model, filled from an admission note by its opener.
class TFicha_InterSUS : public TFichaLaudoAIH {
    Q_OBJECT
public:
    explicit TFicha_InterSUS(QObject* parent = nullptr) : TFichaLaudoAIH(Modelo::Generico, QStringLiteral("TFicha_InterSUS"), parent) {}
};
// The state sheet TFicha_InterSUSGO is in clinical_documents/FichasLaudoMudanca.h.
