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

// One of the schemas of a oneOf or anyOf: its type words, and the page of the
// schema it names.
export interface Alternative {
  type: string;
  typeHref?: string;
}

// What a row of a parameter or property table shows. A property of an inline
// object follows its parent's row, named after it ("parent" holds
// "address." or "items[]."), "depth" levels in; "more" leads to the page
// that shows the properties below it.
export interface Field extends Constraints {
  name: string;
  type: string;
  typeHref?: string;
  alternativesKind?: string;
  alternatives?: Alternative[];
  required?: boolean;
  parent?: string;
  depth?: number;
  more?: string;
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
