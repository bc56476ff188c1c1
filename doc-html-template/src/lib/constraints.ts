// The constraints a parameter, body or property may carry, as the generated
// pages pass them, and their reading as short phrases.
export interface Constraints {
  // A bound beyond what a number holds exactly comes as its text.
  minimum?: number | string;
  maximum?: number | string;
  minLength?: number;
  maxLength?: number;
  minItems?: number;
  maxItems?: number;
  minProperties?: number;
  maxProperties?: number;
  allowedValues?: (string | number | boolean | null)[];
}

// What a row of a parameter or property table shows.
export interface Field extends Constraints {
  name: string;
  type: string;
  required?: boolean;
}

function range(name: string, min: number | undefined, max: number | undefined): string[] {
  if (min !== undefined && max !== undefined) return [min === max ? `${name} ${min}` : `${name} ${min} to ${max}`];
  if (min !== undefined) return [`${name} at least ${min}`];
  if (max !== undefined) return [`${name} at most ${max}`];
  return [];
}

export function constraintTexts(c: Constraints): string[] {
  const texts: string[] = [];
  if (c.minimum !== undefined) texts.push(`minimum ${c.minimum}`);
  if (c.maximum !== undefined) texts.push(`maximum ${c.maximum}`);
  texts.push(...range('length', c.minLength, c.maxLength));
  texts.push(...range('items', c.minItems, c.maxItems));
  texts.push(...range('properties', c.minProperties, c.maxProperties));
  return texts;
}

// The generator passes numbers as their text, so a value is shown as it is.
export function allowedValueText(value: string | number | boolean | null): string {
  return value === null ? 'null' : String(value);
}
