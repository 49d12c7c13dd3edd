#pragma once
// "FICHA DE INTERNAMENTO", the internment cover of the current attendance
// (the shared CPS1, its patient and insurer): A4 portrait, the company of
// the shared Empresas row at the top, the key as a Code 128 barcode, the
// patient, documents, insurer and ward boxes, the record texts, the main
// procedure and the signature lines. The opener sets the values of one print
// (Limpa puts them back to their defaults first).
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace report {
struct Document;
}

namespace fichainter {

// The admission type of the summary ("Tipo de Internamento:"): 6, 7, 8; empty for any other.
QString TipoInternamento(const QString& tipoAtend1);
// The admission type of the line "Tipo Inter.:": 6 to 9; empty for any other.
QString TipoInter(const QString& tipoAtend1);
// The guide type of the accommodation: 2 "Apartamento", 3 "U.T.I.", any
// other "Enfermaria" or, in installations that call it so, "Hospital Dia".
QString TipoGuia(const QString& aTipo, bool enfermariaHospitalDia);

}  // namespace fichainter

class TFicha_Inter : public QObject {
    Q_OBJECT
public:
    explicit TFicha_Inter(QObject* parent = nullptr);
    ~TFicha_Inter() override;

    // The opener's values for one print.
    int CodMedico = 0;       // > 0: this professional instead of the attendance's responsible one
    bool dataatual = false;  // true: `data` and `hora` keep what the opener wrote
    QString data;
    QString hora;
    QString DataTrans;
    QString w_Ala;
    QString w_Leito;
    QString w_CodPrincipal;
    QImage Assinatura;        // the physician's signature; null leaves it out
    QString QRLabel50;        // the notice line ("PLANO NÃO REGULAMENTADO") or empty
    bool QRLabel46 = false;   // "Day Hospital"
    bool QRLabel43 = true;    // the guide-type line "Guia:" of the ward box
    // Every value above back to its default, so nothing of one opener reaches the next print.
    void Limpa();

    // The cover of the attendance CPS1 stands on.
    report::Document Documento();

    // What the last print computed (read by tests).
    QString w_TipoInt, w_tipoInternacao2, w_TipoGuia, w_Medico1, w_Medico, w_Cremeb, w_NomePrincipal, QRLCID, w_Endereco,
        w_Segurado, w_Idade;
};
