#pragma once
// The admission bulletin of the current attendance (the shared CPS1, its
// patient and insurer): printed as "Ficha de Internação" or, with the
// patient's authorisation text and the signature lines, as "Boletim de
// Internação". The opener sets the values of one print (Limpa puts them back
// to their defaults first).
#include <QtCore/QObject>
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace boletiminterna {

// The admission type of the bulletin: 6, 7, 8; empty for any other.
QString TipoInternamento(const QString& tipoAtend1);
// A record drawer number as the page header shows it: nothing when empty or 1.
QString Gaveta(const QString& gaveta);

}  // namespace boletiminterna

class TFicha_BoletimInterna : public QObject {
    Q_OBJECT
public:
    explicit TFicha_BoletimInterna(QObject* parent = nullptr);
    ~TFicha_BoletimInterna() override;

    // The opener's values for one print.
    bool dataatual = false;  // true: `data` and `hora` keep what the opener wrote
    QString data;
    QString hora;
    QString w_Ala;
    QString w_Leito;
    QString w_CodPrincipal;
    QString w_Titulo;
    // The physician of the signature block; empty: the attendance's.
    QString nomemedico;
    QString crmmedico;
    QString ufcrmmedico;
    bool Autorizacao = true;  // heading "Autorização para Internação e Tratamento" and its text
    bool Resumo = true;       // the summary band: physician, patient and attendant signatures
    bool Rodape = true;       // the footer's date, time, user and system lines
    bool DayHospital = false;
    bool PapelConfigurado = false;  // the workstation's paper (AjustaPapel) instead of A4
    // Every value above back to its default, so nothing of one opener reaches the next print.
    void Limpa();

    // The bulletin of the attendance CPS1 stands on.
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_Endereco, w_Idade, w_ProfResp, w_TipoInt, w_RotuloMatricula, QRLCID, w_NomePrincipal, w_Medico, w_Cremeb;
};
