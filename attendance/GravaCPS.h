#pragma once
// The save of the attendance record window: the new row's defaults, the
// requester copy, and the save with its checks, the posting of the header
// and what a save sets in motion (guide number, treatments, notes row, first
// account item, bed periods, totals, discharge).
#include <QtCore/QString>

class QWidget;

class TGravaCPS {
public:
    // `janela` is the attendance window: the save shows its pages and
    // focuses its fields by object name ("Tela2", "tsGeral", "w_CodAtend",
    // "w_Origem", "w_NumeroObito", "w_CidObito"); null in tests that need none.
    explicit TGravaCPS(QWidget* janela = nullptr);
    ~TGravaCPS();
    TGravaCPS(const TGravaCPS&) = delete;
    TGravaCPS& operator=(const TGravaCPS&) = delete;

    // Include action: appends a CPS1 row with its totals at zero and the
    // company's default insurer. Returns the object name of the field the
    // clerk starts in ("w_TipoAtende", "w_Paciente" or "w_Convenio").
    QString IncluiAtendimento();
    // "Copiar Executante para Solicitante": the responsible professional
    // becomes the requester of the attendance being edited or inserted.
    void CopiaSolicitante();
    // The whole save (button Confirmar, and the entry of the procedure
    // grids); a refusal shows its message and ends in db::Abort.
    void ActGravarExecute();

    // Window values the save reads; the window sets them when it is created.
    bool SelecionaPrioridade = false;
    QString xLeitoEmergencia;
    // Codes of the attendance being stored: the main one and, from a
    // surgical booking, the second and third procedure.
    QString m_CodigoAmb, m_CodigoAmb1, m_CodigoAmb2, m_medicos;

private:
    QWidget* m_janela;
};
