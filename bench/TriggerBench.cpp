// Scenario C (trigger volumes).
